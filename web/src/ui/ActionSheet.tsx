// Menu items as a bottom sheet, for phones.
import { Button } from "./Button";
import { Dialog } from "./Dialog";
import { MenuList } from "./MenuList";
import type { MenuItem } from "./menuItems";
import "./ActionSheet.css";

export interface ActionSheetProps {
  label: string;
  title?: string;
  items: readonly MenuItem[];
  onClose: () => void;
}

export function ActionSheet({ label, title, items, onClose }: ActionSheetProps) {
  return (
    <Dialog onClose={onClose} label={label} size="sm" className="ui-action-sheet">
      {title && <div className="ui-action-sheet__title">{title}</div>}
      <MenuList
        items={items}
        label={label}
        variant="sheet"
        initialFocus={null}
        onEscape={onClose}
        onChoose={(item) => {
          if (!item.keepOpen) onClose();
          item.onSelect?.();
        }}
      />
      <div className="ui-action-sheet__cancel">
        <Button size="lg" onClick={onClose}>
          Cancel
        </Button>
      </div>
    </Dialog>
  );
}
