// The form of the routine editor: name, repeat, time, start and end, the
// task fields every occurrence starts with, and the checklist.
import { useState } from "react";
import { useEngineRecords } from "../../../../bindings/engineContext";
import { splitDate } from "../../../../lib/dates/calendar";
import { ordinal } from "../../../../lib/text/ordinal";
import { Button, DateInput, Field, IconButton, Input, Segmented, Select, Switch } from "../../../../ui";
import { useCalendarDefaults, useTaskCalendars } from "../calendarAccess";
import { calendarLabel, NO_CALENDAR } from "../../model/records/calendarTarget";
import { activeProjects, projectTables } from "../../model/records/queries";
import { EFFORT_LABELS, EFFORTS, effortDescription, noXpOf, xpChoiceOf, type Effort, type XpChoice } from "../../model/records/effort";
import { xpHint } from "../../model/detail/properties";
import { describeRule, LONG_DAYS } from "../../model/recurrence/describe";
import { DAY_CODES, FREQS, weekdayOfCode, type Freq } from "../../model/recurrence/rule";
import {
  endKind,
  entryWeekday,
  monthlyMode,
  ordinalEntry,
  setAnchor,
  setEnds,
  setFreq,
  setInterval,
  setMonthDay,
  setMonthlyMode,
  setStart,
  shownDays,
  toggleDay,
  type EndKind,
  type MonthlyMode,
  type RoutineDraft,
} from "../../model/routineEditor/draft";
import { LengthField, TimeField } from "../dates/TimeField";
import { gameOf, useRoutineNotesField } from "../framePort";
import { ReminderPicker } from "../reminders/ReminderPicker";
import { useReminderDefault } from "../reminders/useReminderDefault";
import "./routines.css";

const FREQ_LABELS: Record<Freq, string> = { daily: "Daily", weekly: "Weekly", monthly: "Monthly", yearly: "Yearly" };
const UNITS: Record<Freq, [string, string]> = { daily: ["day", "days"], weekly: ["week", "weeks"], monthly: ["month", "months"], yearly: ["year", "years"] };
const PRIORITIES: ReadonlyArray<[number, string]> = [
  [1, "P1 — urgent"],
  [2, "P2 — high"],
  [3, "P3 — medium"],
  [4, "P4 — none"],
];
const UNSIZED = "none";

export interface RoutineFormProps {
  draft: RoutineDraft;
  onChange: (draft: RoutineDraft) => void;
  /** Making a routine from a task keeps the task's title. */
  hideName?: boolean;
}

function ordinalText(entry: string): string {
  const weekday = entryWeekday(entry);
  const name = weekday === null ? "" : LONG_DAYS[weekday];
  const n = Number(entry.slice(0, -2));
  return n === -1 ? `last ${name}` : `${ordinal(n)} ${name}`;
}

export function RoutineForm({ draft, onChange, hideName = false }: RoutineFormProps) {
  const engine = useEngineRecords();
  const [newItem, setNewItem] = useState("");
  const rule = draft.rule;
  const [unitOne, unitMany] = UNITS[rule.freq];
  const projects = activeProjects(engine);
  const current = draft.projectId !== null && !projects.some((p) => p.id === draft.projectId) ? projectTables(engine).liveById.get(draft.projectId) : undefined;
  const days = shownDays(draft);
  const calendars = useTaskCalendars();
  const calendarSettings = useCalendarDefaults();
  const writable = calendars.filter((c) => c.writable);
  const otherCalendar = draft.calendarId !== null && draft.calendarId !== NO_CALENDAR && !writable.some((c) => c.id === draft.calendarId);
  const ends = endKind(rule);
  const set = (patch: Partial<RoutineDraft>) => onChange({ ...draft, ...patch });
  const notesField = useRoutineNotesField();
  const reminderDefault = useReminderDefault(draft);
  const game = gameOf(engine);
  const inInbox = draft.projectId === null || !projectTables(engine).liveById.has(draft.projectId);
  const addItem = () => {
    const title = newItem.trim();
    if (!title) return;
    set({ subtasks: [...draft.subtasks, { title }] });
    setNewItem("");
  };

  return (
    <div className="routine-form">
      {!hideName && (
        <Field label="Name">
          <Input aria-label="Name" placeholder="Running" autoFocus={draft.title === ""} value={draft.title} onChange={(e) => set({ title: e.currentTarget.value })} />
        </Field>
      )}
      <div className="routine-form__row">
        <Field label="Repeats">
          <Select aria-label="Repeats" value={rule.freq} onChange={(e) => onChange(setFreq(draft, e.currentTarget.value as Freq))}>
            {FREQS.map((f) => (
              <option key={f} value={f}>
                {FREQ_LABELS[f]}
              </option>
            ))}
          </Select>
        </Field>
        <Field label="Every">
          <div className="routine-form__inline">
            <Input
              type="number"
              min={1}
              max={999}
              aria-label={`Every how many ${unitMany}`}
              value={String(rule.interval)}
              onChange={(e) => onChange(setInterval(draft, Number(e.currentTarget.value)))}
            />
            <span>{rule.interval === 1 ? unitOne : unitMany}</span>
          </div>
        </Field>
      </div>
      <Field label="Next one">
        <Segmented<"due" | "done">
          label="Next one"
          size="sm"
          value={draft.anchor}
          onChange={(anchor) => onChange(setAnchor(draft, anchor))}
          options={[
            { value: "due", label: "On schedule" },
            { value: "done", label: "After completion" },
          ]}
        />
      </Field>
      {rule.freq === "weekly" && (
        <div className="routine-form__days" role="group" aria-label={draft.anchor === "done" ? "Only on these days" : "On these days"}>
          <span className="routine-form__label">{draft.anchor === "done" ? "Only on these days" : "On these days"}</span>
          <div className="routine-form__inline">
            {DAY_CODES.map((code) => (
              <button
                key={code}
                type="button"
                className="routine-form__day"
                aria-pressed={days.includes(code)}
                aria-label={LONG_DAYS[weekdayOfCode(code)]}
                onClick={() => onChange(toggleDay(draft, code))}
              >
                {LONG_DAYS[weekdayOfCode(code)]![0]}
              </button>
            ))}
          </div>
          {draft.anchor === "done" && <span className="routine-form__hint">{days.length > 0 ? "The first of these days" : "Any day"}</span>}
        </div>
      )}
      {rule.freq === "monthly" && draft.anchor === "due" && (
        <Field label="Monthly on">
          <div className="routine-form__inline">
            <Select aria-label="Monthly on" value={monthlyMode(rule)} onChange={(e) => onChange(setMonthlyMode(draft, e.currentTarget.value as MonthlyMode))}>
              <option value="day">On day {rule.bymonthday ?? splitDate(draft.startDate).day}</option>
              <option value="weekday">On the {ordinalText(ordinalEntry(draft.startDate))}</option>
            </Select>
            {monthlyMode(rule) === "day" && (
              <Input
                type="number"
                min={1}
                max={31}
                aria-label="Day of the month"
                value={String(rule.bymonthday ?? splitDate(draft.startDate).day)}
                onChange={(e) => onChange(setMonthDay(draft, Number(e.currentTarget.value)))}
              />
            )}
          </div>
        </Field>
      )}
      <div className="routine-form__row">
        <Field label="Time">
          <div className="routine-form__inline">
            <TimeField value={draft.time} label="Time" placeholder="No time" onCommit={(time) => set({ time })} />
            {draft.time !== null && <IconButton icon="close" size="sm" variant="ghost" label="No time (no calendar event)" onClick={() => set({ time: null })} />}
          </div>
        </Field>
        <Field label="Length">
          <LengthField value={draft.duration} label="Length" disabled={draft.time === null} onCommit={(duration) => set({ duration })} />
        </Field>
      </div>
      {draft.time === null && <p className="routine-form__hint">Without a time it stays off the calendar.</p>}
      <div className="routine-form__row">
        <Field label="Starts">
          <DateInput aria-label="Starts" value={draft.startDate} onCommit={(date) => date && onChange(setStart(draft, date))} />
        </Field>
        <Field label="Ends">
          <Select aria-label="Ends" value={ends} onChange={(e) => onChange(setEnds(draft, e.currentTarget.value as EndKind))}>
            <option value="never">Never</option>
            <option value="until">On a date</option>
            <option value="count">After a number of times</option>
          </Select>
        </Field>
        {ends === "until" && (
          <Field label="Last date">
            <DateInput aria-label="Last date" min={draft.startDate} value={rule.until ?? ""} onCommit={(date) => date && onChange(setEnds(draft, "until", date))} />
          </Field>
        )}
        {ends === "count" && (
          <Field label="How many times">
            <div className="routine-form__inline">
              <Input
                type="number"
                min={1}
                max={999}
                aria-label="How many times"
                value={String(rule.count ?? 10)}
                onChange={(e) => onChange(setEnds(draft, "count", Number(e.currentTarget.value)))}
              />
              <span>times</span>
            </div>
          </Field>
        )}
      </div>
      <p className="routine-form__summary" aria-live="polite">
        {describeRule(rule, { start: draft.startDate, time: draft.time, duration: draft.time ? draft.duration : null, afterLast: draft.anchor === "done" })}
      </p>
      <div className="routine-form__row">
        <Field label="Project">
          <Select aria-label="Project" value={draft.projectId ?? ""} onChange={(e) => set({ projectId: e.currentTarget.value === "" ? null : e.currentTarget.value })}>
            <option value="">Inbox</option>
            {current && <option value={current.id}>{current.name}</option>}
            {projects.map((p) => (
              <option key={p.id} value={p.id}>
                {p.name}
              </option>
            ))}
          </Select>
        </Field>
        <Field label="Priority">
          <Select aria-label="Priority" value={String(draft.priority)} onChange={(e) => set({ priority: Number(e.currentTarget.value) })}>
            {PRIORITIES.map(([value, text]) => (
              <option key={value} value={value}>
                {text}
              </option>
            ))}
          </Select>
        </Field>
      </div>
      <Field label="Calendar">
        <Select aria-label="Calendar" value={draft.calendarId ?? ""} onChange={(e) => set({ calendarId: e.currentTarget.value === "" ? null : e.currentTarget.value })}>
          <option value="">The project’s (or default)</option>
          {writable.map((c) => (
            <option key={c.id} value={c.id}>
              {c.summary || c.id}
            </option>
          ))}
          {otherCalendar && <option value={draft.calendarId!}>{calendarLabel(draft.calendarId!, calendarSettings.defaultCalendarId, calendars)}</option>}
          <option value={NO_CALENDAR}>Don’t add to calendar</option>
        </Select>
      </Field>
      {draft.calendarId !== NO_CALENDAR && (
        <Field label="Reminder">
          <ReminderPicker value={draft.reminders} onChange={(reminders) => set({ reminders })} defaultLabel={reminderDefault.label} fallback={reminderDefault.fallback} />
        </Field>
      )}
      {game.on && (
        <Field label="XP">
          <div className="routine-form__inline">
            <Select aria-label="XP" value={xpChoiceOf(draft.noXp)} onChange={(e) => set({ noXp: noXpOf(e.currentTarget.value as XpChoice) })}>
              <option value="default">Default</option>
              <option value="earn">Earns XP</option>
              <option value="none">No XP</option>
            </Select>
            <span className="routine-form__hint">{xpHint(xpChoiceOf(draft.noXp), inInbox, game.inboxXp)}</span>
          </div>
        </Field>
      )}
      <Field label="Size">
        <Segmented<string>
          label="Size"
          size="sm"
          value={draft.effort ?? UNSIZED}
          onChange={(v) => set({ effort: v === UNSIZED ? null : (v as Effort) })}
          options={[...EFFORTS.map((e) => ({ value: e as string, label: e === "open" ? "Open" : EFFORT_LABELS[e] })), { value: UNSIZED, label: "–" }]}
        />
      </Field>
      <span className="routine-form__hint">{effortDescription(draft.effort)}</span>
      <Switch
        checked={draft.frog}
        onChange={(frog) => set({ frog })}
        label={
          <>
            🐸 Frog <span className="routine-form__hint">· the one you’re dreading</span>
          </>
        }
      />
      <section className="routine-form__checklist" aria-label="Checklist">
        <span className="routine-form__label">Checklist</span>
        <span className="routine-form__hint">Each occurrence starts with these as subtasks.</span>
        {draft.subtasks.map((item, i) => (
          <div key={i} className="routine-form__inline">
            <Input
              aria-label={`Checklist item ${i + 1}`}
              value={item.title}
              onChange={(e) => set({ subtasks: draft.subtasks.map((s, j) => (j === i ? { ...s, title: e.currentTarget.value } : s)) })}
            />
            <IconButton
              icon="close"
              size="sm"
              variant="ghost"
              label={`Remove “${item.title.trim() || "item"}”`}
              onClick={() => set({ subtasks: draft.subtasks.filter((_, j) => j !== i) })}
            />
          </div>
        ))}
        <div className="routine-form__inline">
          <Input
            aria-label="Add an item…"
            placeholder="Add an item…"
            value={newItem}
            onChange={(e) => setNewItem(e.currentTarget.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter" && !e.nativeEvent.isComposing) {
                e.preventDefault();
                addItem();
              }
            }}
          />
          <Button variant="ghost" size="sm" onClick={addItem} disabled={newItem.trim() === ""}>
            Add the item
          </Button>
        </div>
      </section>
      {notesField({ draft, onChange: set })}
    </div>
  );
}
