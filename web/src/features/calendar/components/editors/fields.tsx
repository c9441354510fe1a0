// The fields the item editors share: a text that saves when it loses focus
// (or when the editor closes with a change pending), date, time and length,
// the calendar and the reminder.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { isCalendarDate } from "../../../../lib/dates/calendar";
import { formatLength, lengthOptions, parseTimeField } from "../../../../lib/dates/time";
import { Input, Select, Textarea } from "../../../../ui/Input";
import { calendarLabel, itemDefaultLabel, NO_CALENDAR, ReminderPicker, type Reminder } from "../../../tasks";
import type { PaintedCalendar } from "../../model/calendarList";

export function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="cal-editor__row">
      <span className="cal-editor__label">{label}</span>
      <div className="cal-editor__value">{children}</div>
    </div>
  );
}

export interface TextFieldProps {
  value: string;
  onSave: (value: string) => void;
  label: string;
  placeholder?: string;
  multiline?: boolean;
  autoFocus?: boolean;
  /** Enter after the save (the Google form saves the whole event). */
  onEnter?: () => void;
}

/** Saves on blur, on Enter (single line), and when it unmounts with a pending change. */
export function TextField({ value, onSave, label, placeholder, multiline, autoFocus, onEnter }: TextFieldProps) {
  const [text, setText] = useState(value);
  const pending = useRef<{ text: string; value: string; save: (v: string) => void }>({ text: value, value, save: onSave });
  useEffect(() => {
    pending.current = { text, value, save: onSave };
  });
  useEffect(
    () => () => {
      const { text: t, value: v, save } = pending.current;
      if (t !== v) save(t);
    },
    [],
  );
  const commit = (): void => {
    if (text !== value) onSave(text);
  };
  const common = {
    value: text,
    "aria-label": label,
    placeholder,
    onChange: (e: { currentTarget: { value: string } }) => setText(e.currentTarget.value),
    onBlur: commit,
    ...(autoFocus ? { "data-autofocus": true } : {}),
  };
  if (multiline) return <Textarea {...common} rows={3} className="cal-editor__textarea" />;
  return (
    <Input
      {...common}
      onKeyDown={(e) => {
        if (e.key !== "Enter") return;
        e.preventDefault();
        commit();
        if (onEnter) onEnter();
        else e.currentTarget.blur();
      }}
    />
  );
}

/** A date field that commits only whole dates (1900–2200) that differ; clearing commits null when allowed. */
export function DateField({ value, onCommit, label, clearable }: { value: string | null; onCommit: (date: string | null) => void; label: string; clearable?: boolean }) {
  const [text, setText] = useState(value ?? "");
  const [shown, setShown] = useState(value);
  if (shown !== value) {
    setShown(value);
    setText(value ?? "");
  }
  return (
    <Input
      type="date"
      aria-label={label}
      value={text}
      min="1900-01-01"
      max="2200-12-31"
      onChange={(e) => {
        const next = e.currentTarget.value;
        setText(next);
        if (next === "") {
          if (clearable && value !== null) onCommit(null);
          return;
        }
        const year = Number(next.slice(0, 4));
        if (isCalendarDate(next) && year >= 1900 && year <= 2200 && next !== value) onCommit(next);
      }}
    />
  );
}

/** A time typed as "9", "9:30", "2pm"…; committed when it reads and differs. */
export function TimeField({ value, onCommit, label }: { value: string; onCommit: (time: string) => void; label: string }) {
  const [text, setText] = useState(value);
  const [shown, setShown] = useState(value);
  if (shown !== value) {
    setShown(value);
    setText(value);
  }
  const commit = (): void => {
    const time = parseTimeField(text);
    if (time === null) setText(value);
    else if (time !== value) onCommit(time);
    else setText(value);
  };
  return (
    <Input
      className="cal-editor__time"
      aria-label={label}
      value={text}
      onChange={(e) => setText(e.currentTarget.value)}
      onBlur={commit}
      onKeyDown={(e) => {
        if (e.key === "Enter") {
          e.preventDefault();
          commit();
        }
      }}
    />
  );
}

export function LengthField({ value, onCommit, label }: { value: number; onCommit: (minutes: number) => void; label: string }) {
  return (
    <Select aria-label={label} value={String(value)} onChange={(e) => onCommit(Number(e.currentTarget.value))}>
      {lengthOptions(value).map((m) => (
        <option key={m} value={m}>
          {formatLength(m)}
        </option>
      ))}
    </Select>
  );
}

export const NO_CALENDARS_TEXT = "In Hollyvane only. Connect Google Calendar in Settings to see it there too.";

/** The calendar of a task or event: Default, the writable calendars, the current value, and for tasks "Not on a calendar". */
export function CalendarSelect({
  value,
  calendars,
  defaultCalendarId,
  allowNone,
  onChange,
}: {
  value: string | null;
  calendars: readonly PaintedCalendar[];
  defaultCalendarId: string | null;
  allowNone: boolean;
  onChange: (value: string | null) => void;
}) {
  if (calendars.length === 0) return <p className="cal-editor__note">{NO_CALENDARS_TEXT}</p>;
  const writable = calendars.filter((c) => c.writable);
  const current = value !== null && value !== NO_CALENDAR && !writable.some((c) => c.id === value) ? value : null;
  return (
    <Select aria-label="Calendar" value={value ?? ""} onChange={(e) => onChange(e.currentTarget.value === "" ? null : e.currentTarget.value)}>
      <option value="">{calendarLabel(null, defaultCalendarId, calendars).replace("Default calendar", "Default")}</option>
      {writable.map((c) => (
        <option key={c.id} value={c.id}>
          {c.summary || c.id}
        </option>
      ))}
      {current !== null && <option value={current}>{calendarLabel(current, defaultCalendarId, calendars)}</option>}
      {allowNone && <option value={NO_CALENDAR}>Not on a calendar</option>}
    </Select>
  );
}

/** The shared reminder picker; its custom list starts from the first default that is set. */
export function ReminderSelect({
  value,
  settingsDefault,
  calendarDefault,
  onChange,
}: {
  value: Reminder[] | null;
  /** The `calendar` group's list; null when the calendar's own apply. */
  settingsDefault: readonly Reminder[] | null;
  /** The target calendar's own defaults, when known. */
  calendarDefault: readonly Reminder[] | null | undefined;
  onChange: (list: Reminder[] | null) => void;
}) {
  return (
    <ReminderPicker
      value={value}
      onChange={onChange}
      defaultLabel={itemDefaultLabel(settingsDefault, calendarDefault)}
      fallback={settingsDefault ?? calendarDefault ?? null}
    />
  );
}
