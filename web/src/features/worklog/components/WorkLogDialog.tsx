// "Export work log": a project, a range of whole days and the subtasks
// switch, a live preview, and Export (a Markdown download) or Copy.
import { useEffect, useMemo, useState } from "react";
import { Button, Dialog, DialogBody, DialogFooter, DialogHeader, toast } from "../../../ui";
import { useEngine } from "../../../bindings/engineContext";
import { useBodies } from "../../../bindings/bodiesContext";
import { readKey, writeKey } from "../../../core/storage/access";
import { scopedKey } from "../../../core/storage/keys";
import { deviceZone, today as todayOf } from "../../../lib/dates/calendar";
import { weekStartOf } from "../../../lib/dates/format";
import { liveProjects } from "../../tasks";
import { buildWorkLog } from "../model/build";
import { renderWorkLog, workLogFileName } from "../model/render";
import { workLogInput } from "../model/fromEngine";
import { presetRange, PRESETS, readSettings, type RangePreset, type WorkLogSettings } from "../model/ranges";

const settingsKey = (projectId: string): string => scopedKey(`worklog.${projectId}`);

function loadSettings(projectId: string): WorkLogSettings {
  try {
    return readSettings(JSON.parse(readKey(settingsKey(projectId)) ?? "null"));
  } catch {
    return readSettings(null);
  }
}

export function download(text: string, name: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: "text/markdown;charset=utf-8" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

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
  const range = presetRange(settings.preset, todayOf(), weekStartOf(), settings.custom);
  const log = useMemo(() => {
    if (!projectId) return null;
    const input = workLogInput(engine, { projectId, ...range, tz, includeSubtasks: settings.subtasks, now });
    return input ? buildWorkLog(input) : null;
  }, [engine, projectId, range.from, range.to, tz, settings.subtasks, now]); // eslint-disable-line react-hooks/exhaustive-deps

  const run = async (action: "export" | "copy"): Promise<void> => {
    if (!log || !projectId) return;
    setBusy(true);
    try {
      if (navigator.onLine) await bodies.prefetch(log.noteIds);
      const texts = new Map<string, string>();
      for (const id of log.noteIds) {
        const t = bodies.text(id);
        if (t !== undefined) texts.set(id, t);
      }
      const text = renderWorkLog(log, texts);
      if (action === "export") {
        download(text, workLogFileName(log));
        toast({ title: "Work log exported", description: workLogFileName(log) });
      } else {
        await navigator.clipboard.writeText(text);
        toast({ title: "Work log copied", description: "Paste it into a chat or a document." });
      }
      const next: WorkLogSettings = { ...settings, action, last: { at: log.generatedAt, from: log.from, to: log.to, action } };
      writeKey(settingsKey(projectId), JSON.stringify(next));
      onClose();
    } catch (e) {
      toast({ title: action === "export" ? "Couldn’t export the work log" : "Couldn’t copy the work log", description: e instanceof Error ? e.message : String(e), tone: "danger" });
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
            <select value={settings.preset} onChange={(e) => setSettings({ ...settings, preset: e.target.value as RangePreset, custom: e.target.value === "custom" ? range : null })}>
              {PRESETS.map((p) => (
                <option key={p.value} value={p.value}>
                  {p.label}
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
            <p>
              {range.from} – {range.to}
            </p>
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
          {settings.last && (
            <p className="worklog-muted">
              {settings.last.action === "export" ? "Last exported" : "Last copied"} {new Date(settings.last.at).toLocaleDateString()} for {settings.last.from} – {settings.last.to}
            </p>
          )}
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
