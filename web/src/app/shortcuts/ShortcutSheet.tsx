// The sheet of every keyboard shortcut, grouped by where it works.
import { Fragment, useId, useState } from "react";
import { isChordLike } from "../../lib/keymap/chord";
import { KeyHint } from "../../ui/KeyHint";
import { isApple } from "../../lib/keymap/platform";
import type { Shortcut } from "../../lib/keymap/table";
import { closeSheet, useOverlays } from "../overlays/overlays";
import { Dialog, DialogBody, DialogHeader } from "../../ui/Dialog";
import { EmptyState } from "../../ui/EmptyState";
import { SearchInput } from "../../ui/Input";
import { Kbd } from "../../ui/Kbd";
import { sheetSections } from "./sheetRows";
import "./ShortcutSheet.css";

function Keys({ row, apple }: { row: Shortcut; apple: boolean }) {
  if (row.display && row.display.length > 0) {
    return (
      <>
        {row.display.map((text) =>
          isChordLike(text) ? <KeyHint key={text} keys={text} apple={apple} /> : <Kbd key={text}>{text}</Kbd>,
        )}
      </>
    );
  }
  return (
    <>
      {row.keys.map((text, i) => (
        <Fragment key={text}>
          {i > 0 && <span className="shortcut-sheet__or">or</span>}
          <KeyHint keys={text} apple={apple} />
        </Fragment>
      ))}
    </>
  );
}

export interface ShortcutSheetProps {
  onClose: () => void;
  /** ADHD mode: its shortcuts show only while it is on. */
  adhd: boolean;
}

export function ShortcutSheet({ onClose, adhd }: ShortcutSheetProps) {
  const [filter, setFilter] = useState("");
  const apple = isApple();
  const sections = sheetSections(filter, { adhd, apple });
  const headingId = useId();
  return (
    <Dialog onClose={onClose} label="Keyboard shortcuts" size="lg" className="shortcut-sheet">
      <DialogHeader title="Keyboard shortcuts">
        <SearchInput
          size="sm"
          className="shortcut-sheet__filter"
          placeholder="Filter"
          aria-label="Filter shortcuts"
          autoFocus
          value={filter}
          onChange={(e) => setFilter(e.currentTarget.value)}
        />
      </DialogHeader>
      <DialogBody>
        {sections.length === 0 ? (
          <EmptyState compact title={`No shortcut matches “${filter.trim()}”`} />
        ) : (
          <div className="shortcut-sheet__sections">
            {sections.map(({ scope, rows }) => (
              <section key={scope.id} className="shortcut-sheet__section" aria-labelledby={`${headingId}-${scope.id}`}>
                <h3 id={`${headingId}-${scope.id}`} className="shortcut-sheet__title">
                  {scope.title}
                </h3>
                <ul className="shortcut-sheet__rows">
                  {rows.map((row) => (
                    <li key={row.id} className="shortcut-sheet__row" data-shortcut={row.id}>
                      <span className="shortcut-sheet__description">{row.description}</span>
                      <span className="shortcut-sheet__keys">
                        <Keys row={row} apple={apple} />
                      </span>
                    </li>
                  ))}
                </ul>
              </section>
            ))}
          </div>
        )}
        <p className="shortcut-sheet__note">
          Single-key shortcuts pause while you type in a field: <Kbd>Esc</Kbd> leaves it.
        </p>
      </DialogBody>
    </Dialog>
  );
}

/** The sheet while the overlays store says it is open. */
export function ShortcutSheetHost({ adhd }: { adhd: boolean }) {
  const { sheet } = useOverlays();
  return sheet ? <ShortcutSheet onClose={closeSheet} adhd={adhd} /> : null;
}
