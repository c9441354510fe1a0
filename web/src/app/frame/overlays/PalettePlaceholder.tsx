// What the palette key and the "Search or jump…" button open until the
// command palette itself arrives.
import { KeyHintFor } from "../../../ui/KeyHint";
import { closePalette, useOverlays } from "../../overlays/overlays";
import { Dialog, DialogBody, DialogHeader } from "../../../ui/Dialog";
import { EmptyState } from "../../../ui/EmptyState";

export function PalettePlaceholder() {
  const { palette } = useOverlays();
  if (!palette) return null;
  return (
    <Dialog onClose={closePalette} label="Search or jump" size="md" position="top">
      <DialogHeader title="Search or jump" />
      <DialogBody>
        <div data-palette-placeholder>
          <EmptyState
            icon="search"
            title="Search isn’t available yet"
            hint={
              <>
                Use the menu to get around, or press <KeyHintFor id="sheet" /> to see every keyboard shortcut.
              </>
            }
            compact
          />
        </div>
      </DialogBody>
    </Dialog>
  );
}
