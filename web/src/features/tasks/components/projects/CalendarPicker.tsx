// The calendar a project's tasks go to: the default, a writable Google
// calendar, the current value when it is not one of those, or none.
import { useEffect, useRef, type KeyboardEvent } from "react";
import { useCalendarDefaults, useTaskCalendars } from "../calendarAccess";
import { calendarLabel, NO_CALENDAR, resolveCalendar } from "../../model/records/calendarTarget";
import { Icon } from "../../../../ui/Icon";
import { cx } from "../../../../ui/cx";
import "./projects.css";

interface Choice {
  value: string | null;
  label: string;
  colour?: string;
  dashed?: boolean;
}

export interface CalendarPickerProps {
  value: string | null;
  onChange: (value: string | null) => void;
  label: string;
  autoFocus?: boolean;
}

export function CalendarPicker({ value, onChange, label, autoFocus }: CalendarPickerProps) {
  const calendars = useTaskCalendars();
  const settings = useCalendarDefaults();
  const refs = useRef<(HTMLButtonElement | null)[]>([]);
  const defaultId = resolveCalendar(null, settings.defaultCalendarId, calendars);
  const defaultName = defaultId === null ? null : (calendars.find((c) => c.id === defaultId)?.summary || defaultId);
  const writable = calendars.filter((c) => c.writable);
  const choices: Choice[] = [
    { value: null, label: defaultName ? `Default calendar (${defaultName})` : "Default calendar" },
    ...writable.map((c) => ({ value: c.id, label: c.summary || c.id, colour: c.paint.color, dashed: c.paint.patterned })),
  ];
  if (value !== null && value !== NO_CALENDAR && !writable.some((c) => c.id === value)) {
    choices.push({ value, label: calendarLabel(value, settings.defaultCalendarId, calendars) });
  }
  choices.push({ value: NO_CALENDAR, label: "Don’t add to a calendar" });
  const selected = Math.max(0, choices.findIndex((c) => c.value === value));

  useEffect(() => {
    if (autoFocus) refs.current[selected]?.focus();
    // Only when the picker opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [autoFocus]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const step = e.key === "ArrowDown" || e.key === "ArrowRight" ? 1 : e.key === "ArrowUp" || e.key === "ArrowLeft" ? -1 : 0;
    if (!step) return;
    e.preventDefault();
    const next = (selected + step + choices.length) % choices.length;
    refs.current[next]?.focus();
    onChange(choices[next]!.value);
  };

  return (
    <div className="calendar-picker">
      <div role="radiogroup" aria-label={label} className="calendar-picker__list" onKeyDown={onKeyDown}>
        {choices.map((c, i) => (
          <button
            key={c.value ?? "default"}
            ref={(el) => {
              refs.current[i] = el;
            }}
            type="button"
            role="radio"
            aria-checked={i === selected}
            tabIndex={i === selected ? 0 : -1}
            className={cx("calendar-picker__choice", i === selected && "is-selected")}
            onClick={() => onChange(c.value)}
          >
            {c.colour ? (
              <span className={cx("calendar-picker__square", c.dashed && "is-dashed")} style={{ borderColor: c.colour, background: c.dashed ? "transparent" : c.colour }} aria-hidden="true" />
            ) : (
              <Icon name={c.value === NO_CALENDAR ? "close" : "calendar"} size={14} className="calendar-picker__icon" />
            )}
            <span className="calendar-picker__label">{c.label}</span>
            {i === selected && <Icon name="check" size={14} className="calendar-picker__check" />}
          </button>
        ))}
      </div>
      {calendars.length === 0 && (
        <p className="calendar-picker__note">
          Google Calendar isn’t connected. Connect it in Settings → Calendar to pick one of your calendars; until then, Default keeps its tasks in
          Hollyvane.
        </p>
      )}
    </div>
  );
}
