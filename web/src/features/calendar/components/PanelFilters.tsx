// The "Filter and sort tasks" popover of the task panel.
import type { ReactNode } from "react";
import { Button } from "../../../ui/Button";
import { Chip } from "../../../ui/Badge";
import { Select } from "../../../ui/Input";
import { Switch } from "../../../ui/Switch";
import { cx } from "../../../ui/cx";
import type { Project } from "../../tasks";
import type { PaintedCalendar } from "../model/calendarList";
import {
  DATE_OPTIONS,
  GROUP_OPTIONS,
  INBOX_FILTER,
  NO_CALENDAR_FILTER,
  SHOW_OPTIONS,
  SORT_OPTIONS,
  toggleMember,
  type PanelFilters,
  type PanelSprint,
} from "../model/panel";
import "./marks.css";
import "./PanelFilters.css";

export interface PanelFiltersProps {
  filters: PanelFilters;
  projects: readonly Project[];
  calendars: readonly PaintedCalendar[];
  sprints: readonly PanelSprint[];
  onChange: (values: Partial<PanelFilters>) => void;
}

function Group({ title, children }: { title: string; children: ReactNode }) {
  return (
    <fieldset className="cal-filters__group">
      <legend className="cal-filters__legend">{title}</legend>
      <div className="cal-filters__choices">{children}</div>
    </fieldset>
  );
}

export function PanelFiltersForm({ filters: f, projects, calendars, sprints, onChange }: PanelFiltersProps) {
  const sort = SORT_OPTIONS.find((o) => o.value === f.sort)!;
  const [ahead, back] = f.reverse ? [sort.directions[1], sort.directions[0]] : sort.directions;
  const openSprints = sprints.filter((s) => !s.done || s.id === f.sprint);
  return (
    <div className="cal-filters">
      <Group title="Show">
        {SHOW_OPTIONS.map((o) => (
          <Chip key={o.value} pressed={f.show === o.value} title={o.title} onClick={() => onChange({ show: o.value })}>
            {o.label}
          </Chip>
        ))}
      </Group>
      <Group title="When">
        {DATE_OPTIONS.map((o) => (
          <Chip key={o.value} pressed={f.dates.includes(o.value)} onClick={() => onChange({ dates: toggleMember(f.dates, o.value) })}>
            {o.label}
          </Chip>
        ))}
        <Chip pressed={f.dates.length === 0} onClick={() => onChange({ dates: [] })}>
          Any date
        </Chip>
      </Group>
      <Group title="Sprint">
        {[
          ["any", "Any"],
          ["active", "Active sprint"],
          ["backlog", "Backlog"],
        ].map(([value, label]) => (
          <Chip key={value} pressed={f.sprint === value} onClick={() => onChange({ sprint: value! })}>
            {label}
          </Chip>
        ))}
        <Select
          size="sm"
          aria-label="A sprint…"
          value={["any", "active", "backlog"].includes(f.sprint) ? "" : f.sprint}
          onChange={(e) => onChange({ sprint: e.currentTarget.value || "any" })}
        >
          <option value="">A sprint…</option>
          {openSprints.map((s) => (
            <option key={s.id} value={s.id}>
              {s.name || "A sprint"}
            </option>
          ))}
        </Select>
      </Group>
      <Group title="Project">
        <Chip pressed={f.projects.includes(INBOX_FILTER)} onClick={() => onChange({ projects: toggleMember(f.projects, INBOX_FILTER) })}>
          Inbox
        </Chip>
        {projects.map((p) => (
          <Chip key={p.id} colour={`var(--color-cat-${p.colour.key})`} pressed={f.projects.includes(p.id)} onClick={() => onChange({ projects: toggleMember(f.projects, p.id) })}>
            {p.name}
          </Chip>
        ))}
      </Group>
      <Group title="Priority">
        {[1, 2, 3, 4].map((n) => (
          <Chip key={n} pressed={f.priorities.includes(n)} onClick={() => onChange({ priorities: toggleMember(f.priorities, n) })}>
            <span className={cx("cal-ring", `cal-ring--p${n}`)} aria-hidden="true" />P{n}
          </Chip>
        ))}
      </Group>
      {calendars.length > 0 && (
        <Group title="Calendar">
          {calendars.map((c) => (
            <Chip key={c.id} colour={c.paint.edge} pressed={f.calendars.includes(c.id)} onClick={() => onChange({ calendars: toggleMember(f.calendars, c.id) })}>
              {c.summary || c.id}
            </Chip>
          ))}
          <Chip pressed={f.calendars.includes(NO_CALENDAR_FILTER)} onClick={() => onChange({ calendars: toggleMember(f.calendars, NO_CALENDAR_FILTER) })}>
            No calendar
          </Chip>
        </Group>
      )}
      <div className="cal-filters__row">
        <Switch checked={f.completed} label="Show completed" onChange={(completed) => onChange({ completed })} />
      </div>
      <Group title="Sort">
        <Select size="sm" aria-label="Sort by" value={f.sort} onChange={(e) => onChange({ sort: e.currentTarget.value as PanelFilters["sort"] })}>
          {SORT_OPTIONS.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </Select>
        <Button size="sm" variant="ghost" title={`Switch to ${back}`} onClick={() => onChange({ reverse: !f.reverse })}>
          {ahead}
        </Button>
      </Group>
      <Group title="Group">
        <Select size="sm" aria-label="Group by" value={f.group} onChange={(e) => onChange({ group: e.currentTarget.value as PanelFilters["group"] })}>
          {GROUP_OPTIONS.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </Select>
      </Group>
    </div>
  );
}
