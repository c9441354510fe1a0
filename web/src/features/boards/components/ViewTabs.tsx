// The board's view tabs: select, rename inline, add, and the selected
// view's options.
import { useState } from "react";
import { IconButton } from "../../../ui/Button";
import { Menu } from "../../../ui/Menu";
import type { MenuItem } from "../../../ui/menuItems";
import { BOARD_GROUPS, BOARD_SORTS, GROUP_LABELS, SORT_DIRECTIONS, SORT_LABELS, type ViewPrefs } from "../model/prefs";
import { LAYOUT_LABELS, VIEW_NAME_MAX, layoutsFor, type BoardView, type Layout } from "../model/views";

export interface ViewTabsProps {
  boardId: string;
  views: readonly BoardView[];
  selected: BoardView;
  columnNames: ReadonlyMap<string, string>;
  subtaskCards: boolean;
  onSelect: (view: BoardView) => void;
  onRename: (view: BoardView, name: string) => void;
  onCreate: (layout: Layout) => void;
  onDuplicate: (view: BoardView) => void;
  onDelete: (view: BoardView) => void;
  onLayout: (layout: Layout) => void;
  onPrefs: (prefs: ViewPrefs) => void;
  onSubtaskCards: (on: boolean) => void;
}

export function ViewTabs(props: ViewTabsProps) {
  const { boardId, views, selected, onSelect, onRename } = props;
  const [renaming, setRenaming] = useState<string | null>(null);
  const prefs = selected.prefs;
  const groups = BOARD_GROUPS.filter((g) => g !== "project" || boardId === "all");
  const options: MenuItem[] = [
    { heading: "Layout" },
    ...layoutsFor(boardId).map((l) => ({ label: LAYOUT_LABELS[l], checked: selected.layout === l, onSelect: () => props.onLayout(l) })),
    { heading: "Group by" },
    ...groups.map((g) => ({ label: GROUP_LABELS[g], checked: prefs.group === g, onSelect: () => props.onPrefs({ ...prefs, group: g }) })),
    { heading: "Sort" },
    ...BOARD_SORTS.map((s) => ({ label: SORT_LABELS[s], checked: prefs.sort === s, onSelect: () => props.onPrefs({ ...prefs, sort: s, reverse: false }) })),
    ...(prefs.sort !== "board" ? [{ label: SORT_DIRECTIONS[prefs.sort][prefs.reverse ? 1 : 0], icon: "sort" as const, onSelect: () => props.onPrefs({ ...prefs, reverse: !prefs.reverse }) }] : []),
    { heading: "Subtasks" },
    { label: "As cards of their own", checked: props.subtaskCards, onSelect: () => props.onSubtaskCards(!props.subtaskCards) },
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
    { label: "Rename view", onSelect: () => setRenaming(selected.id) },
    { label: "Duplicate view", onSelect: () => props.onDuplicate(selected) },
    { label: "Delete view", danger: true, onSelect: () => props.onDelete(selected) },
  ];

  return (
    <div className="board-views" role="tablist" aria-label="Views">
      {views.map((view) =>
        renaming === view.id ? (
          <input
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
