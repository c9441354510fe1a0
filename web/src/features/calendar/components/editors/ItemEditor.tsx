// The editor of whatever was opened on the calendar, in its shell.
import type { GoogleEvent } from "../../model/google";
import type { PaintedCalendar } from "../../model/calendarList";
import type { CalendarSettings } from "../../model/settings";
import type { GoogleEventsView } from "../useCalendars";
import { EditorShell } from "./EditorShell";
import { GoogleEditor } from "./GoogleEditor";
import { BlockEditor, EventEditor, OccurrenceEditor, TaskEditor, type RecordEditorContext } from "./RecordEditors";

export type EditorTarget =
  | { kind: "task"; id: string }
  | { kind: "block"; id: string }
  | { kind: "occurrence"; id: string }
  | { kind: "event"; id: string }
  | { kind: "google"; event: GoogleEvent };

export interface ItemEditorProps {
  target: EditorTarget;
  anchor: DOMRect | null;
  calendars: readonly PaintedCalendar[];
  settings: CalendarSettings;
  zone: string | null;
  today: string;
  now: number;
  google: Pick<GoogleEventsView, "patch" | "remove">;
  lockReason: (event: GoogleEvent) => string | null;
  showError: (text: string) => void;
  onNavigate: (path: string) => void;
  onClose: () => void;
}

export function ItemEditor(p: ItemEditorProps) {
  const ctx: RecordEditorContext = {
    calendars: p.calendars,
    settings: p.settings,
    zone: p.zone,
    today: p.today,
    now: p.now,
    onNavigate: p.onNavigate,
    onClose: p.onClose,
  };
  const t = p.target;
  return (
    <EditorShell anchor={p.anchor} onClose={p.onClose}>
      {t.kind === "task" && <TaskEditor id={t.id} ctx={ctx} />}
      {t.kind === "block" && <BlockEditor id={t.id} ctx={ctx} />}
      {t.kind === "occurrence" && <OccurrenceEditor id={t.id} ctx={ctx} />}
      {t.kind === "event" && <EventEditor id={t.id} ctx={ctx} />}
      {t.kind === "google" && (
        <GoogleEditor
          event={t.event}
          lockReason={p.lockReason(t.event)}
          calendars={p.calendars}
          google={p.google}
          showError={p.showError}
          onClose={p.onClose}
        />
      )}
    </EditorShell>
  );
}
