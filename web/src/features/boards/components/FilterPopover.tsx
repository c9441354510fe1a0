// "Filter and sort": the view's filters as choices, and its sort. Every
// choice goes through the same change as the filter box, so both agree.
import { Button } from "../../../ui/Button";
import { Popover } from "../../../ui/Popover";
import { ChoiceChip, DATE_BUCKETS, EFFORTS, EFFORT_LABELS, FilterButton, FilterGroup } from "../../tasks";
import { BOARD_SORTS, SORT_DIRECTIONS, SORT_LABELS, STATE_FILTERS, STATE_LABELS, SUBTASK_FILTERS, SUBTASK_LABELS, type BoardSort, type HasMember, type ViewPrefs } from "../model/prefs";
import "./FilterPopover.css";

export interface FilterPopoverProps {
  prefs: ViewPrefs;
  /** Board id → name; shown as "Project" on All boards only. */
  boardNames: ReadonlyMap<string, string> | null;
  activeCount: number;
  /** The game is on: tasks can opt out of XP. */
  gameOn?: boolean;
  onChange: (prefs: ViewPrefs) => void;
}

/** The list with the member added, or taken out when present. */
export function toggled<T>(list: readonly T[], member: T): T[] {
  return list.includes(member) ? list.filter((m) => m !== member) : [...list, member];
}

const HAS_CHOICES: readonly { key: HasMember; label: string }[] = [
  { key: "note", label: "Note" },
  { key: "repeat", label: "Repeat" },
  { key: "due", label: "Due date" },
  { key: "sprint", label: "Sprint" },
];
const NO_CHOICES = HAS_CHOICES.slice(0, 2);

export function FilterPopover({ prefs: filters, boardNames, activeCount, gameOn = false, onChange }: FilterPopoverProps) {
  const set = (patch: Partial<ViewPrefs>) => onChange({ ...filters, ...patch });
  return (
    <Popover label="Filter and sort" trigger={(p) => <FilterButton count={activeCount} {...p} />} className="board-filters">
      {boardNames && (
        <FilterGroup title="Project">
          {[...boardNames].map(([id, name]) => (
            <ChoiceChip key={id} pressed={filters.boards.includes(id)} onClick={() => set({ boards: toggled(filters.boards, id) })}>
              {name}
            </ChoiceChip>
          ))}
        </FilterGroup>
      )}
      <FilterGroup title="Status">
        {STATE_FILTERS.map((s) => (
          <ChoiceChip key={s} pressed={filters.state === s} onClick={() => set({ state: s })}>
            {STATE_LABELS[s]}
          </ChoiceChip>
        ))}
      </FilterGroup>
      <FilterGroup title="Priority">
        {[1, 2, 3, 4].map((p) => (
          <ChoiceChip key={p} pressed={filters.priorities.includes(p)} onClick={() => set({ priorities: toggled(filters.priorities, p) })}>
            {`P${p}`}
          </ChoiceChip>
        ))}
      </FilterGroup>
      <FilterGroup title="Due">
        {DATE_BUCKETS.map((d) => (
          <ChoiceChip key={d.key} pressed={filters.dates.includes(d.key)} onClick={() => set({ dates: toggled(filters.dates, d.key) })}>
            {d.label}
          </ChoiceChip>
        ))}
      </FilterGroup>
      <FilterGroup title="Size">
        {EFFORTS.map((e) => (
          <ChoiceChip key={e} pressed={filters.efforts.includes(e)} onClick={() => set({ efforts: toggled(filters.efforts, e) })}>
            {EFFORT_LABELS[e]}
          </ChoiceChip>
        ))}
        <ChoiceChip pressed={filters.no.includes("effort")} onClick={() => set({ no: toggled(filters.no, "effort") })}>
          Unsized
        </ChoiceChip>
        <ChoiceChip pressed={filters.has.includes("frog")} onClick={() => set({ has: toggled(filters.has, "frog") })}>
          <span aria-hidden="true">🐸 </span>Frog
        </ChoiceChip>
        {gameOn && (
          <ChoiceChip pressed={filters.has.includes("noxp")} onClick={() => set({ has: toggled(filters.has, "noxp") })}>
            No XP
          </ChoiceChip>
        )}
      </FilterGroup>
      <FilterGroup title="Subtasks">
        {SUBTASK_FILTERS.map((s) => (
          <ChoiceChip key={s} pressed={filters.subtasks === s} onClick={() => set({ subtasks: s })}>
            {SUBTASK_LABELS[s]}
          </ChoiceChip>
        ))}
      </FilterGroup>
      <FilterGroup title="Has">
        {HAS_CHOICES.map((h) => (
          <ChoiceChip key={h.key} pressed={filters.has.includes(h.key)} onClick={() => set({ has: toggled(filters.has, h.key) })}>
            {h.label}
          </ChoiceChip>
        ))}
      </FilterGroup>
      <FilterGroup title="Doesn’t have">
        {NO_CHOICES.map((h) => (
          <ChoiceChip key={h.key} pressed={filters.no.includes(h.key)} onClick={() => set({ no: toggled(filters.no, h.key) })}>
            {h.label}
          </ChoiceChip>
        ))}
      </FilterGroup>
      <FilterGroup title="Sort">
        <select aria-label="Sort" className="board-filters__sort" value={filters.sort} onChange={(e) => set({ sort: e.target.value as BoardSort, reverse: false })}>
          {BOARD_SORTS.map((s) => (
            <option key={s} value={s}>
              {SORT_LABELS[s]}
            </option>
          ))}
        </select>
        {filters.sort !== "board" && (
          <Button size="sm" variant="secondary" icon="sort" onClick={() => set({ reverse: !filters.reverse })}>
            {SORT_DIRECTIONS[filters.sort][filters.reverse ? 1 : 0]}
          </Button>
        )}
      </FilterGroup>
      {filters.sort !== "board" && <p className="board-filters__note">Sorted: dragging moves a card between columns but can’t reorder it.</p>}
      <p className="board-filters__note">
        Or type them in the box: <code>is:open priority:1 due:today has:note no:sprint effort:l effort:open is:frog</code>
      </p>
    </Popover>
  );
}
