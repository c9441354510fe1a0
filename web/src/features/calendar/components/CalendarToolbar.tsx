// The calendar's header: the title, previous, today and next, the heading
// with its month picker, the Google status line, and the view controls.
import { Button, IconButton } from "../../../ui/Button";
import { Popover } from "../../../ui/Popover";
import { Segmented } from "../../../ui/Segmented";
import { cx } from "../../../ui/cx";
import type { StatusLine } from "../model/labels";
import type { CalendarView, Layout, PhoneMode } from "../model/view";
import { MonthPicker } from "./MonthPicker";
import "./CalendarToolbar.css";

export interface CalendarToolbarProps {
  heading: string;
  date: string;
  today: string;
  days: readonly string[];
  weekStart: number;
  layout: Layout;
  phone: boolean;
  view: CalendarView;
  phoneMode: PhoneMode;
  panelOpen: boolean;
  pickerOpen: boolean;
  status: StatusLine;
  /** The web's link to the account's Google row; the desktop shows none. */
  connectHref: string | null;
  onPickerOpen: (open: boolean) => void;
  onStep: (direction: 1 | -1) => void;
  onToday: () => void;
  onPick: (date: string) => void;
  onView: (view: CalendarView) => void;
  onPhoneMode: (mode: PhoneMode) => void;
  onNewEvent: () => void;
  onPanel: () => void;
  onRetry: () => void;
}

export function CalendarToolbar(p: CalendarToolbarProps) {
  const stepLabel = p.layout === "day" ? ["Previous day", "Next day"] : ["Previous week", "Next week"];
  return (
    <header className="cal-toolbar">
      <h1 className="cal-toolbar__title">Calendar</h1>
      <div className="cal-toolbar__nav">
        <IconButton icon="chevron-left" label={stepLabel[0]!} shortcut="←" onClick={() => p.onStep(-1)} />
        <Button size="sm" variant="secondary" title="Today (t)" onClick={p.onToday}>
          Today
        </Button>
        <IconButton icon="chevron-right" label={stepLabel[1]!} shortcut="→" onClick={() => p.onStep(1)} />
        <Popover
          label="Go to a date"
          open={p.pickerOpen}
          onOpenChange={p.onPickerOpen}
          trigger={(t) => (
            <button {...t} type="button" className="cal-toolbar__heading" title="Go to a date">
              {p.heading}
            </button>
          )}
        >
          {(close) => (
            <MonthPicker
              date={p.date}
              today={p.today}
              visible={p.days}
              weekStart={p.weekStart}
              onPick={(d) => {
                p.onPick(d);
                close();
              }}
            />
          )}
        </Popover>
      </div>
      {p.status.kind !== "none" && (
        <div className={cx("cal-status", `cal-status--${p.status.kind}`)} role="status">
          <span>{p.status.text}</span>
          {p.status.kind === "error" && (
            <Button size="xs" variant="link" onClick={p.onRetry}>
              Retry
            </Button>
          )}
          {p.status.kind === "info" && p.status.connect && p.connectHref && (
            <a className="cal-status__link" href={p.connectHref}>
              Connect
            </a>
          )}
        </div>
      )}
      <div className="cal-toolbar__actions">
        <Button size="sm" variant="primary" icon="plus" title="New event" onClick={p.onNewEvent}>
          Event
        </Button>
        {p.phone ? (
          <Segmented
            size="sm"
            label="Show"
            value={p.phoneMode}
            options={[
              { value: "day", label: "Day" },
              { value: "agenda", label: "Agenda" },
            ]}
            onChange={p.onPhoneMode}
          />
        ) : (
          <Segmented
            size="sm"
            label="View"
            value={p.view}
            options={[
              { value: "day", label: "Day", title: "Day view (d)" },
              { value: "week", label: "Week", title: "Week view (w)" },
            ]}
            onChange={p.onView}
          />
        )}
        <Button size="sm" variant={p.panelOpen ? "secondary" : "ghost"} icon="task" title="Calendars and tasks" aria-pressed={p.panelOpen} onClick={p.onPanel}>
          Tasks
        </Button>
      </div>
    </header>
  );
}
