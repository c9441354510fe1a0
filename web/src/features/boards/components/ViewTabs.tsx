// The board's view tabs: select, rename inline, add, and the selected
// view's options.
import { useState } from "react";
import { Button, IconButton } from "../../../ui/Button";
import { Menu } from "../../../ui/Menu";
import { Icon, type IconName } from "../../../ui/Icon";
import { isAction, type MenuItem } from "../../../ui/menuItems";
import {
  BOARD_GROUPS,
  BOARD_SLICES,
  BOARD_SORTS,
  BOARD_SUMS,
  CARD_FIELDS,
  CARD_FIELD_LABELS,
  GROUP_LABELS,
  SORT_DIRECTIONS,
  SORT_LABELS,
  SUM_LABELS,
  type BoardSlice,
  type CardField,
  type ViewPrefs,
} from "../model/prefs";
import { LAYOUT_LABELS, VIEW_NAME_MAX, layoutsFor, type BoardView, type Layout } from "../model/views";

export interface ViewTabsProps {
  boardId: string;
  views: readonly BoardView[];
  selected: BoardView;
  /** The selected view's preferences as the page holds them (filter edits not yet written included). */
  prefs: ViewPrefs;
  columnNames: ReadonlyMap<string, string>;
  subtaskCards: boolean;
  /** The card fields of the Settings page, used while the view has no list of its own. */
  defaultFields: readonly CardField[];
  onSelect: (view: BoardView) => void;
  onRename: (view: BoardView, name: string) => void;
  onCreate: (layout: Layout) => void;
  onDuplicate: (view: BoardView) => void;
  onDelete: (view: BoardView) => void;
  onLayout: (layout: Layout) => void;
  onPrefs: (prefs: ViewPrefs) => void;
  onSubtaskCards: (on: boolean) => void;
}

const SLICE_LABELS: Record<BoardSlice, string> = { none: "None", priority: "Priority", sprint: "Sprint", project: "Project" };

/** The card field list with one field switched, in the fixed field order. */
export function toggleField(fields: readonly CardField[], field: CardField): CardField[] {
  const on = fields.includes(field);
  return CARD_FIELDS.filter((f) => (f === field ? !on : fields.includes(f)));
}

/** The selected view's options, shared by its tab menu and the "View" button. */
/** Each layout's icon on its view tab. */
const LAYOUT_ICONS: Record<Layout, IconName> = { board: "board", table: "table", timeline: "timeline" };

export function viewOptionItems(props: ViewTabsProps, prefs: ViewPrefs, rename: () => void): MenuItem[] {
  const { boardId, selected } = props;
  const groups = BOARD_GROUPS.filter((g) => g !== "project" || boardId === "all");
  const slices = BOARD_SLICES.filter((g) => g !== "project" || boardId === "all");
  const fields = prefs.fields ?? props.defaultFields;
  return [
    { heading: "Layout" },
    ...layoutsFor(boardId).map((l) => ({ label: LAYOUT_LABELS[l], checked: selected.layout === l, onSelect: () => props.onLayout(l) })),
    { heading: "Group by" },
    ...groups.map((g) => ({ label: GROUP_LABELS[g], checked: prefs.group === g, onSelect: () => props.onPrefs({ ...prefs, group: g }) })),
    ...(prefs.group !== "none"
      ? [{ label: "Show empty groups", checked: prefs.showEmpty, onSelect: () => props.onPrefs({ ...prefs, showEmpty: !prefs.showEmpty }) }]
      : []),
    { heading: "Slice by" },
    ...slices.map((g) => ({ label: SLICE_LABELS[g], checked: prefs.slice === g, onSelect: () => props.onPrefs({ ...prefs, slice: g }) })),
    { heading: "Sort" },
    ...BOARD_SORTS.map((s) => ({ label: SORT_LABELS[s], checked: prefs.sort === s, onSelect: () => props.onPrefs({ ...prefs, sort: s, reverse: false }) })),
    ...(prefs.sort !== "board" ? [{ label: SORT_DIRECTIONS[prefs.sort][prefs.reverse ? 1 : 0], icon: "sort" as const, onSelect: () => props.onPrefs({ ...prefs, reverse: !prefs.reverse }) }] : []),
    { heading: "Subtasks" },
    { label: "As cards of their own", checked: props.subtaskCards, onSelect: () => props.onSubtaskCards(!props.subtaskCards) },
    { heading: "Field sum" },
    ...BOARD_SUMS.map((m) => ({ label: SUM_LABELS[m], checked: prefs.sum === m, onSelect: () => props.onPrefs({ ...prefs, sum: m }) })),
    { heading: "Fields" },
    ...CARD_FIELDS.map((f) => ({
      label: CARD_FIELD_LABELS[f],
      checked: fields.includes(f),
      keepOpen: true,
      onSelect: () => props.onPrefs({ ...prefs, fields: toggleField(fields, f) }),
    })),
    ...(prefs.fields !== null ? [{ label: "Use the default", detail: "Use Settings → Boards → Card fields", onSelect: () => props.onPrefs({ ...prefs, fields: null }) }] : []),
    ...(prefs.hidden.length > 0
      ? [
          { heading: "Hidden columns" } as MenuItem,
          ...prefs.hidden.map((key) => ({
            label: `Show ${props.columnNames.get(key) ?? key}`,
            onSelect: () => props.onPrefs({ ...prefs, hidden: prefs.hidden.filter((k) => k !== key) }),
          })),
        ]
      : []),
    "separator",
    { label: "Rename view", onSelect: rename },
    { label: "Duplicate view", onSelect: () => props.onDuplicate(selected) },
    { label: "Delete view", danger: true, onSelect: () => props.onDelete(selected) },
  ];
}

export function ViewTabs(props: ViewTabsProps) {
  const { boardId, views, selected, onSelect, onRename } = props;
  const [renaming, setRenaming] = useState<string | null>(null);
  const options = viewOptionItems(props, props.prefs, () => setRenaming(selected.id));

  return (
    <div className="board-views" role="tablist" aria-label="Views">
      {views.map((view) =>
        renaming === view.id ? (
          <input
            dir="auto"
            key={view.id}
            className="board-views__rename"
            aria-label="View name"
            defaultValue={view.name}
            maxLength={VIEW_NAME_MAX}
            autoFocus
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                onRename(view, e.currentTarget.value);
                setRenaming(null);
              } else if (e.key === "Escape") setRenaming(null);
            }}
            onBlur={() => setRenaming(null)}
          />
        ) : (
          <button
            key={view.id}
            type="button"
            role="tab"
            aria-selected={view.id === selected.id}
            className="board-views__tab"
            onClick={() => onSelect(view)}
            onDoubleClick={() => view.id === selected.id && setRenaming(view.id)}
          >
            <Icon name={LAYOUT_ICONS[view.layout]} size={14} />
            {view.name}
          </button>
        ),
      )}
      <Menu label={`${selected.name} view options`} items={options} size="sm" />
      <Menu
        label="New view"
        size="sm"
        trigger={(p) => <IconButton {...p} label="New view" icon="plus" size="sm" />}
        items={layoutsFor(boardId).map((l) => ({ label: `${LAYOUT_LABELS[l]} view`, onSelect: () => props.onCreate(l) }))}
      />
    </div>
  );
}

/** The "View" button of the filter row: the selected view's options (renaming stays on its tab). */
export function ViewButton(props: ViewTabsProps) {
  const items = viewOptionItems(props, props.prefs, () => undefined).filter((item) => !isAction(item) || item.label !== "Rename view");
  return (
    <Menu
      label="View"
      items={items}
      trigger={(p) => (
        <Button {...p} size="sm" variant="secondary">
          View
        </Button>
      )}
    />
  );
}
