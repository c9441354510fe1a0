// "Export work log": a project, a range of whole days and the subtasks
// switch, a live preview, and Export (a Markdown download) or Copy.
import { useEffect, useMemo, useState } from "react";
import { Button, Dialog, DialogBody, DialogFooter, DialogHeader } from "../../../ui";
import { useEngine } from "../../../bindings/engineContext";
import { useBodies } from "../../../bindings/bodiesContext";
import { deviceZone, today as todayOf } from "../../../lib/dates/calendar";
import { weekStartOf } from "../../../lib/dates/format";
import { liveProjects } from "../../tasks";
import { sprintDates } from "../../boards";
import { buildWorkLog } from "../model/build";
import { presetSprints, workLogInput } from "../model/fromEngine";
import { offeredPresets, presetRange, presetSprint, PRESETS, readSettings, type RangePreset, type WorkLogSettings } from "../model/ranges";
import { loadSettings } from "../model/settingsStore";
import { lastActionText, notesLoadingText, notesMissingText, rangeText } from "../model/dialogTexts";
import { noteText, runWorkLog } from "./exportRun";

export function WorkLogDialog({ projectId: initial, onClose }: { projectId: string | null; onClose: () => void }) {
  const engine = useEngine();
  const bodies = useBodies(false);
  const [projectId, setProjectId] = useState<string | null>(initial);
  const [settings, setSettings] = useState<WorkLogSettings>(() => (initial ? loadSettings(initial) : readSettings(null)));
  const [busy, setBusy] = useState(false);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const t = setInterval(() => setNow(Date.now()), 30_000);
    return () => clearInterval(t);
  }, []);
  const tz = deviceZone() ?? "UTC";
  const projects = liveProjects(engine);
  const today = todayOf();
  const sprints = presetSprints(engine);
  const range = presetRange(settings.preset, today, weekStartOf(), settings.custom, sprints);
  const sprintId = presetSprint(settings.preset, sprints, today)?.id ?? null;
  const offered = offeredPresets(sprints, today);
  const presetLabel = (value: RangePreset): string => {
    const label = PRESETS.find((p) => p.value === value)!.label;
    const sp = presetSprint(value, sprints, today);
    return sp ? `${label} · ${sp.name} · ${sprintDates(sp.start, sp.end, today)}` : label;
  };
  const log = useMemo(() => {
    if (!projectId) return null;
    const input = workLogInput(engine, { projectId, ...range, tz, includeSubtasks: settings.subtasks, now, sprintId });
    return input ? buildWorkLog(input) : null;
  }, [engine, projectId, range.from, range.to, tz, settings.subtasks, now, sprintId]); // eslint-disable-line react-hooks/exhaustive-deps

  // The log's notes that aren't on this device are fetched (unless offline) while the dialog is open.
  const noteKey = log ? log.noteIds.join("\n") : "";
  const absent = (log?.noteIds ?? []).filter((id) => noteText(bodies, id) === undefined);
  const online = typeof navigator === "undefined" || navigator.onLine;
  const fetching = absent.length > 0 && bodies !== null && online;
  const [fetched, setFetched] = useState<string | null>(null);
  useEffect(() => {
    if (!fetching || !bodies) return;
    let live = true;
    void bodies.prefetch(noteKey.split("\n")).then(() => {
      if (live) setFetched(noteKey);
    });
    return () => {
      live = false;
    };
  }, [fetching, noteKey, bodies]);
  const noteStatus = absent.length === 0 ? null : fetching && fetched !== noteKey ? notesLoadingText(absent.length) : notesMissingText(absent.length);

  const run = async (action: "export" | "copy"): Promise<void> => {
    if (!log || !projectId) return;
    setBusy(true);
    try {
      if (await runWorkLog(log, bodies, action, projectId, settings)) onClose();
    } finally {
      setBusy(false);
    }
  };

  const hours = log ? `${Math.floor(log.calendarMinutes / 60)} h ${String(log.calendarMinutes % 60).padStart(2, "0")} min` : "";
  const primary = settings.action;
  const other = primary === "export" ? "copy" : "export";
  const empty = !log || log.entries.length === 0;
  return (
    <Dialog label="Export work log" onClose={onClose}>
      <DialogHeader title="Export work log" />
      <DialogBody>
        <form
          className="worklog-form"
          onSubmit={(e) => {
            e.preventDefault();
            if (!empty && !busy) void run(primary);
          }}
          onKeyDown={(e) => {
            // Enter runs the primary action, unless the focused control does something with Enter itself.
            const t = e.target as HTMLElement;
            if (e.key !== "Enter" || e.defaultPrevented || e.nativeEvent.isComposing || t.closest("button, select, textarea, a[href]")) return;
            e.preventDefault();
            if (!empty && !busy) void run(primary);
          }}
        >
          <label>
            Project
            <select
              value={projectId ?? ""}
              onChange={(e) => {
                setProjectId(e.target.value || null);
                if (e.target.value) setSettings(loadSettings(e.target.value));
              }}
            >
              {!projectId && <option value="">Choose a project…</option>}
              {[...projects.filter((p) => p.archivedAt === null), ...projects.filter((p) => p.archivedAt !== null)].map((p) => (
                <option key={p.id} value={p.id}>
                  {p.name}
                  {p.archivedAt !== null ? " (archived)" : ""}
                </option>
              ))}
            </select>
          </label>
          <label>
            Range
            <select value={offered.includes(settings.preset) ? settings.preset : "this-week"} onChange={(e) => setSettings({ ...settings, preset: e.target.value as RangePreset, custom: e.target.value === "custom" ? range : null })}>
              {offered.map((value) => (
                <option key={value} value={value}>
                  {presetLabel(value)}
                </option>
              ))}
            </select>
          </label>
          {settings.preset === "custom" ? (
            <>
              <label>
                From
                <input type="date" value={range.from} max={range.to} onChange={(e) => e.target.value && setSettings({ ...settings, custom: { from: e.target.value, to: range.to } })} />
              </label>
              <label>
                To (inclusive)
                <input type="date" value={range.to} min={range.from} onChange={(e) => e.target.value && setSettings({ ...settings, custom: { from: range.from, to: e.target.value } })} />
              </label>
            </>
          ) : (
            <p>{rangeText(range.from, range.to)}</p>
          )}
          <p className="worklog-muted">Whole days in {tz}.</p>
          <label>
            <input type="checkbox" checked={settings.subtasks} onChange={(e) => setSettings({ ...settings, subtasks: e.target.checked })} /> Include subtasks’ time
          </label>
          <p className="worklog-muted">Each subtask gets its own row, with its parent named.</p>
          <p role="status">
            {!log
              ? "Choose a project to see what’s in the range."
              : log.entries.length === 0
                ? "No work logged in this range."
                : `${log.tasks.length} ${log.tasks.length === 1 ? "task" : "tasks"} · ${log.entries.length} ${log.entries.length === 1 ? "entry" : "entries"} · ${hours}`}
          </p>
          {noteStatus && <p className="worklog-muted">{noteStatus}</p>}
          {settings.last && <p className="worklog-muted">{lastActionText(settings.last, today)}</p>}
        </form>
      </DialogBody>
      <DialogFooter>
        <Button variant="ghost" onClick={onClose}>
          Cancel
        </Button>
        <Button variant="secondary" disabled={empty || busy} onClick={() => void run(other)}>
          {other === "export" ? "Export" : "Copy"}
        </Button>
        <Button variant="primary" disabled={empty || busy} onClick={() => void run(primary)}>
          {primary === "export" ? "Export ↓" : "Copy"}
        </Button>
      </DialogFooter>
    </Dialog>
  );
}
