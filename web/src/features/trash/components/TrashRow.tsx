// One row of the trash: what it is, where it was, when it went, and its
// Restore and Delete forever.
import { memo } from "react";
import { Button, Icon, Menu, type IconName } from "../../../ui";
import type { TrashItem, TrashType } from "../model/items";
import { detailLine, titleSuffix } from "../model/texts";

const ICONS: Record<TrashType, IconName> = { task: "task", project: "list", note: "note", folder: "folder" };

export interface TrashRowProps {
  item: TrashItem;
  now: number;
  autoEmpty: boolean;
  online: boolean;
  busy: boolean;
  onRestore: (item: TrashItem) => void;
  onDelete: (item: TrashItem) => void;
  /** In a list drawn only in part: the row's place among all of them, for screen readers. */
  place?: { index: number; of: number } | undefined;
}

// Memoised: scrolling a long trash redraws the page, not the rows still in view.
export const TrashRow = memo(function TrashRow({ item, now, autoEmpty, online, busy, onRestore, onDelete, place }: TrashRowProps) {
  return (
    <li
      className="trash-row"
      data-trash-row={`${item.type}:${item.id}`}
      aria-posinset={place ? place.index + 1 : undefined}
      aria-setsize={place?.of}
    >
      <Icon name={ICONS[item.type]} className="trash-row__icon" />
      <div className="trash-row__text">
        <div className="trash-row__title">
          {item.title}
          <span className="trash-row__count">{titleSuffix(item)}</span>
        </div>
        <div className="trash-row__detail">{detailLine(item, now, autoEmpty)}</div>
        {item.editedAfter && (
          <div className="trash-row__warning">
            <Icon name="warning" /> Edited on another device after it was deleted
          </div>
        )}
      </div>
      <div className="trash-row__actions">
        <Button size="sm" variant="secondary" onClick={() => onRestore(item)}>
          Restore
        </Button>
        <Menu
          label={`${item.title}: more`}
          items={[
            {
              label: "Delete forever…",
              icon: "trash",
              danger: true,
              disabled: !online || busy,
              detail: online ? undefined : "Needs a connection",
              onSelect: () => onDelete(item),
            },
          ]}
        />
      </div>
    </li>
  );
});
