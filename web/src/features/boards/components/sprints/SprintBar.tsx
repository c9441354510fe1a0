// The board's sprint bar: pick all tickets, the backlog or a sprint; each
// chip also takes a dropped card, planning it there.
import type { Ref } from "react";
import { Link } from "react-router";
import { Menu } from "../../../../ui/Menu";
import { Popover } from "../../../../ui/Popover";
import { cadenceText, type Cadence } from "../../model/sprints/cadence";
import { isOpen, type Sprint } from "../../model/sprints/record";
import { sprintDates } from "../../model/sprints/texts";
import "./Sprints.css";

export interface SprintBarProps {
  /** The board's sprints. */
  sprints: readonly Sprint[];
  pick: string;
  today: string;
  cadence: Cadence;
  onPick: (pick: string) => void;
  onNew: () => void;
  /** The element holding the drop targets, for the card drag. */
  dropRef: Ref<HTMLDivElement>;
}

/** The drop list of a chip: "sprint:" + the sprint id, or "sprint:" alone for the backlog. */
export const SPRINT_DROP_PREFIX = "sprint:";

export function SprintBar({ sprints, pick, today, cadence, onPick, onNew, dropRef }: SprintBarProps) {
  const open = sprints.filter(isOpen);
  const active = open.find((s) => s.start <= today && today <= s.end) ?? null;
  const next = open.find((s) => s.start > today) ?? null;
  const past = sprints.filter((s) => !isOpen(s)).sort((a, b) => (a.start < b.start ? 1 : a.start > b.start ? -1 : 0));
  const chip = (key: string, label: string, extra: Record<string, string | undefined> = {}) => (
    <button type="button" key={key} className={`sprint-chip${pick === key ? " sprint-chip--on" : ""}`} aria-pressed={pick === key} onClick={() => onPick(key)} {...extra}>
      {label}
    </button>
  );
  return (
    <div className="sprint-bar" role="group" aria-label="Sprint" ref={dropRef}>
      {chip("all", "All")}
      <span data-card-list={SPRINT_DROP_PREFIX} className="sprint-drop">
        {chip("backlog", "Backlog", { title: "Tickets in no sprint. Drop a card here to move it to the backlog." })}
      </span>
      {open.map((s) => {
        const key = s === active ? "active" : s === next ? "next" : s.id;
        const on = pick === key || pick === s.id;
        return (
          <span key={s.id} data-card-list={SPRINT_DROP_PREFIX + s.id} className="sprint-drop">
            <button
              type="button"
              className={`sprint-chip${on ? " sprint-chip--on" : ""}`}
              aria-pressed={on}
              title={`${sprintDates(s.start, s.end, today)}. Drop a card here to plan it in this sprint.`}
              onClick={() => onPick(key)}
            >
              {s.name}
              {s === active && <span className="sprint-chip__mark"> now</span>}
              {s === next && <span className="sprint-chip__mark"> next</span>}
            </button>
          </span>
        );
      })}
      {!active && chip("active", "Active · none running", { title: "Whichever sprint is running: none is today" })}
      {past.length > 0 && (
        <Menu
          label="Past sprints…"
          size="sm"
          trigger={(p) => (
            <button type="button" className="sprint-chip" {...p}>
              Past sprints…
            </button>
          )}
          items={past.map((s) => ({
            label: `${s.name} (${sprintDates(s.start, s.plannedEnd && s.plannedEnd > s.end ? s.end : s.end, today)})${s.shared ? "" : " · this board"}`,
            checked: pick === s.id,
            onSelect: () => onPick(s.id),
          }))}
        />
      )}
      <button type="button" className="sprint-chip sprint-chip--add" title="Add the sprint after the last one, for all projects" onClick={onNew}>
        New sprint
      </button>
      <Popover
        label="Sprint settings"
        trigger={(p) => (
          <button type="button" className="sprint-chip sprint-chip--quiet" {...p}>
            Sprint settings
          </button>
        )}
      >
        <p className="sprint-settings">
          Sprints are the same for all projects: {cadenceText(cadence)} · <Link to="/settings?section=boards#settings-sprint-length">Change in Settings</Link>
        </p>
      </Popover>
    </div>
  );
}
