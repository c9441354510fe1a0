// A Google event: read-only with the reason when it is locked, else a form
// sent with Save through the calendar client.
import { useState } from "react";
import { addDays, localDateOf } from "../../../../lib/dates/calendar";
import { formatDate, formatWeekdayDate } from "../../../../lib/dates/format";
import { Button, buttonClass } from "../../../../ui/Button";
import { ConfirmDialog } from "../../../../ui/ConfirmDialog";
import { Input, Select, Textarea } from "../../../../ui/Input";
import { Switch } from "../../../../ui/Switch";
import type { PaintedCalendar } from "../../model/calendarList";
import { googleForm, googleSavePayload, type GoogleForm } from "../../model/editorPayload";
import { googleErrorText, safeLink, type GoogleEvent } from "../../model/google";
import { timeText, untitled } from "../../model/labels";
import type { GoogleEventsView } from "../useCalendars";
import { DateField, LengthField, ReminderSelect, Row, TimeField } from "./fields";
import "../marks.css";

export interface GoogleEditorProps {
  event: GoogleEvent;
  lockReason: string | null;
  calendars: readonly PaintedCalendar[];
  google: Pick<GoogleEventsView, "patch" | "remove">;
  showError: (text: string) => void;
  onClose: () => void;
}

function timeLine(event: GoogleEvent): string {
  if (event.all_day) {
    const start = event.start.slice(0, 10);
    const last = addDays(event.end.slice(0, 10) > start ? event.end.slice(0, 10) : addDays(start, 1), -1);
    return last > start ? `${formatDate(start)} – ${formatDate(last, { year: true })}` : formatWeekdayDate(start, { year: true });
  }
  const start = Date.parse(event.start);
  const end = Date.parse(event.end);
  if (!Number.isFinite(start)) return "";
  const day = (ms: number) => formatWeekdayDate(localDateOf(ms));
  const endText = Number.isFinite(end) ? timeText(end) : "";
  const endDay = Number.isFinite(end) && day(end) !== day(start) ? `${day(end)} ` : "";
  return `${day(start)}, ${timeText(start)} – ${endDay}${endText}`;
}

function GoogleLink({ url, label }: { url: string | undefined; label: string }) {
  const safe = safeLink(url);
  if (!safe) return null;
  return (
    <a className={buttonClass({ variant: "link" })} href={safe} target="_blank" rel="noopener noreferrer">
      {label}
    </a>
  );
}

export function GoogleEditor({ event, lockReason, calendars, google, showError, onClose }: GoogleEditorProps) {
  const calendar = calendars.find((c) => c.id === event.calendar_id);
  const [form, setForm] = useState<GoogleForm>(() => googleForm(event));
  const [confirming, setConfirming] = useState(false);
  const change = (values: Partial<GoogleForm>) => setForm((f) => ({ ...f, ...values }));
  const title = untitled(event.summary);

  const header = (
    <div className="cal-editor__header">
      <span className="cal-dot" style={{ background: calendar?.paint.edge ?? "var(--color-accent)" }} aria-hidden="true" />
      <h2 className="cal-editor__title">{calendar?.summary || "Google Calendar"}</h2>
    </div>
  );

  if (lockReason !== null) {
    return (
      <>
        {header}
        <p className="cal-editor__task">{title}</p>
        <p className="cal-editor__text">{timeLine(event)}</p>
        {event.recurring && <p className="cal-editor__note">Repeating event</p>}
        {event.description && <p className="cal-editor__description">{event.description}</p>}
        <p className="cal-editor__note">{lockReason}</p>
        <GoogleLink url={event.html_link} label="Open in Google Calendar" />
      </>
    );
  }

  const save = (current: GoogleForm): void => {
    const { patch, local } = googleSavePayload(event, current);
    onClose();
    google.patch(event, patch, local).catch((error: unknown) => showError(`Couldn’t update “${title}”: ${googleErrorText(error)}`));
  };
  const choices = calendars.filter((c) => c.writable || c.id === event.calendar_id);
  const known = calendars.some((c) => c.id === event.calendar_id);

  return (
    <>
      {header}
      <Switch checked={form.allDay} label="All day" onChange={(allDay) => change({ allDay })} />
      <Input
        data-autofocus
        aria-label="Title"
        placeholder="(No title)"
        value={form.summary}
        onChange={(e) => change({ summary: e.currentTarget.value })}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            save({ ...form, summary: e.currentTarget.value });
          }
        }}
      />
      {event.recurring && <p className="cal-editor__note">Repeating event: changes apply to this occurrence.</p>}
      <Row label="Date">
        <DateField label="Date" value={form.date} onCommit={(date) => date && change({ date })} />
      </Row>
      {!form.allDay && (
        <>
          <Row label="Time">
            <TimeField label="Time" value={form.time} onCommit={(time) => change({ time })} />
          </Row>
          <Row label="Duration">
            <LengthField label="Duration" value={form.duration} onCommit={(duration) => change({ duration })} />
          </Row>
        </>
      )}
      <Row label="Calendar">
        <Select aria-label="Calendar" value={form.calendarId} onChange={(e) => change({ calendarId: e.currentTarget.value })}>
          {choices.map((c) => (
            <option key={c.id} value={c.id}>
              {c.summary || c.id}
            </option>
          ))}
          {!known && <option value={event.calendar_id}>{event.calendar_id}</option>}
        </Select>
      </Row>
      {"reminders" in event && (
        <Row label="Reminder">
          <ReminderSelect
            value={form.reminders}
            settingsDefault={null}
            calendarDefault={calendars.find((c) => c.id === form.calendarId)?.default_reminders}
            onChange={(reminders) => change({ reminders })}
          />
        </Row>
      )}
      <Textarea
        aria-label="Description"
        placeholder="Description"
        rows={3}
        className="cal-editor__textarea"
        value={form.description}
        onChange={(e) => change({ description: e.currentTarget.value })}
      />
      <div className="cal-editor__actions">
        <Button size="sm" variant="primary" onClick={() => save(form)}>
          Save
        </Button>
        <GoogleLink url={event.html_link} label="Google Calendar" />
        <Button size="sm" variant="danger-ghost" onClick={() => setConfirming(true)}>
          Delete
        </Button>
      </div>
      {confirming && (
        <ConfirmDialog
          danger
          title="Delete this Google event?"
          description={`“${event.summary || "(no title)"}” is removed from Google Calendar${calendar ? ` (${calendar.summary || calendar.id})` : ""}. This can’t be undone in Hollyvane.`}
          confirmLabel="Delete event"
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            setConfirming(false);
            onClose();
            google.remove(event).catch((error: unknown) => showError(`Couldn’t delete “${title}”: ${googleErrorText(error)}`));
          }}
        />
      )}
    </>
  );
}
