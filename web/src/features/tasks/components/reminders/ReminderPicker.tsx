// The reminder choice of tasks, routines, events and the calendar settings:
// the default, none, a preset, or a custom list of up to five reminders.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { Button, IconButton } from "../../../../ui/Button";
import { Icon } from "../../../../ui/Icon";
import { NumberInput, Select } from "../../../../ui/Input";
import { normalizeReminders, type Reminder, type ReminderMethod } from "../../model/records/reminders";
import {
  amountDigits,
  changeUnit,
  customStart,
  joinMinutes,
  maxAmount,
  nextReminder,
  REMINDER_PRESETS,
  REMINDER_UNITS,
  reminderFromSelect,
  reminderLabel,
  reminderListLabel,
  reminderSelectValue,
  splitMinutes,
  type ReminderSelect,
  type ReminderUnit,
} from "../../model/records/reminderTexts";
import "./reminders.css";

export interface ReminderPickerProps {
  value: Reminder[] | null;
  onChange: (value: Reminder[] | null) => void;
  /** The label of the default choice ("Default (10 min)", "Calendar default"…). */
  defaultLabel: string;
  /** What custom starts from when the list is empty. */
  fallback?: readonly Reminder[] | null;
  /** A bell in the select while the value is not the default. */
  bell?: boolean;
  /** The select's name, where a row names it otherwise (the settings' "Default reminder"). */
  label?: string;
}

export function ReminderPicker({ value, onChange, defaultLabel, fallback, bell = false, label = "Reminder" }: ReminderPickerProps) {
  const [customChosen, setCustomChosen] = useState(false);
  const selected = reminderSelectValue(value);
  const list = value ?? [];
  const editing = list.length > 0 && (customChosen || selected === "custom");

  const report = (next: Reminder[] | null) => onChange(next === null ? null : normalizeReminders(next));
  const choose = (choice: ReminderSelect) => {
    if (choice === "custom") {
      setCustomChosen(true);
      if (list.length === 0) report(customStart(fallback));
      return;
    }
    setCustomChosen(false);
    report(reminderFromSelect(choice));
  };

  return (
    <div className="reminder-picker">
      <div className="reminder-picker__select">
        {bell && value !== null && <Icon name="bell" size={14} className="reminder-picker__bell" />}
        <Select aria-label={label} value={selected} onChange={(e) => choose(e.currentTarget.value as ReminderSelect)}>
          <option value="default">{defaultLabel}</option>
          <option value="none">None</option>
          {REMINDER_PRESETS.map((m) => (
            <option key={m} value={String(m)}>
              {reminderLabel(m)}
            </option>
          ))}
          <option value="custom">{selected === "custom" ? reminderListLabel(list) : "Custom…"}</option>
        </Select>
      </div>
      {editing && (
        <ul className="reminder-picker__list" aria-label="Reminders">
          {list.map((r, i) => (
            <ReminderRow
              key={i}
              reminder={r}
              onChange={(next) => report(list.map((x, j) => (j === i ? next : x)))}
              onRemove={() => report(list.filter((_, j) => j !== i))}
            />
          ))}
          {nextReminder(list) && (
            <li>
              <Button size="sm" variant="ghost" icon="plus" onClick={() => report([...list, nextReminder(list)!])}>
                Add reminder
              </Button>
            </li>
          )}
        </ul>
      )}
    </div>
  );
}

function ReminderRow({ reminder, onChange, onRemove }: { reminder: Reminder; onChange: (r: Reminder) => void; onRemove: () => void }) {
  const { amount, unit } = splitMinutes(reminder.minutes);
  const [text, setText] = useState(String(amount));
  // A new value from outside (a sort, another device) replaces the text.
  const [given, setGiven] = useState(reminder.minutes);
  if (given !== reminder.minutes) {
    setGiven(reminder.minutes);
    setText(String(amount));
  }
  const latest = useRef({ text, unit, reminder, onChange });
  useLayoutEffect(() => {
    latest.current = { text, unit, reminder, onChange };
  });

  /** Commits a valid amount; an invalid or out-of-range one is dropped and the old value stays. */
  const commit = () => {
    const { text: t, unit: u, reminder: r, onChange: change } = latest.current;
    const minutes = t.trim() === "" ? null : joinMinutes(Number(t), u);
    if (minutes === null) {
      setText(String(splitMinutes(r.minutes).amount));
      return;
    }
    if (minutes !== r.minutes) change({ ...r, minutes });
  };

  // Also when the page is hidden or the editor goes away.
  useEffect(() => {
    const onHide = () => {
      if (document.visibilityState === "hidden") commit();
    };
    document.addEventListener("visibilitychange", onHide);
    return () => {
      document.removeEventListener("visibilitychange", onHide);
      commit();
    };
  }, []);

  return (
    <li className="reminder-picker__row">
      <NumberInput
        aria-label="Amount"
        size="sm"
        digits={amountDigits(amount)}
        min={0}
        max={maxAmount(unit)}
        value={text}
        onChange={(e) => setText(e.currentTarget.value.slice(0, amountDigits(amount)))}
        onBlur={commit}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            commit();
          }
        }}
      />
      <Select
        aria-label="Unit"
        size="sm"
        value={String(unit)}
        onChange={(e) => {
          const to = Number(e.currentTarget.value) as ReminderUnit;
          onChange({ ...reminder, minutes: changeUnit(reminder.minutes, to) });
        }}
      >
        {REMINDER_UNITS.map((u) => (
          <option key={u.unit} value={String(u.unit)}>
            {u.label}
          </option>
        ))}
      </Select>
      <Select
        aria-label="Method"
        size="sm"
        value={reminder.method}
        onChange={(e) => onChange({ ...reminder, method: e.currentTarget.value as ReminderMethod })}
      >
        <option value="popup">Popup</option>
        <option value="email">Email</option>
      </Select>
      <IconButton label="Remove reminder" icon="close" size="sm" onClick={onRemove} />
    </li>
  );
}
