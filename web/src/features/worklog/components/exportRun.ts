// Exporting or copying a built work log: notes fetched first (unless
// offline), the Markdown downloaded or copied, the toast, and the settings
// stored with the last action. Shared by the dialog and the palette.
import { toast } from "../../../ui";
import type { RecordEngine } from "../../../core/data/engine";
import { deviceZone, today as todayOf } from "../../../lib/dates/calendar";
import { weekStartOf } from "../../../lib/dates/format";
import { liveProjects } from "../../tasks";
import { buildWorkLog, type WorkLog } from "../model/build";
import { renderWorkLog, workLogFileName } from "../model/render";
import { presetSprints, workLogInput } from "../model/fromEngine";
import { repeatPlan, type RepeatPlan } from "../model/repeat";
import { rangeText } from "../model/dialogTexts";
import { saveSettings, storedSettings } from "../model/settingsStore";
import type { WorkLogSettings } from "../model/ranges";

export interface NoteTexts {
  prefetch(ids: readonly string[]): Promise<void>;
  text(id: string): string | undefined;
  /** Whether the note's body is on this device; without it, a known text counts. */
  hasCopy?(id: string): boolean;
}

/** The note's text when its body is on this device. */
export function noteText(bodies: NoteTexts | null, id: string): string | undefined {
  if (!bodies || (bodies.hasCopy && !bodies.hasCopy(id))) return undefined;
  return bodies.text(id);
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

/** Exports or copies the log; true when it went through. */
export async function runWorkLog(log: WorkLog, bodies: NoteTexts | null, action: "export" | "copy", projectId: string, settings: WorkLogSettings): Promise<boolean> {
  try {
    if (bodies && navigator.onLine) await bodies.prefetch(log.noteIds);
    const texts = new Map<string, string>();
    for (const id of log.noteIds) {
      const t = noteText(bodies, id);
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
    saveSettings(projectId, { ...settings, action, last: { at: log.generatedAt, from: log.from, to: log.to, action } });
    return true;
  } catch (e) {
    toast({ title: action === "export" ? "Couldn’t export the work log" : "Couldn’t copy the work log", description: e instanceof Error ? e.message : String(e), tone: "danger" });
    return false;
  }
}

/** The palette's repeat for a project with stored settings, or null. */
export function workLogRepeat(engine: RecordEngine, projectId: string): (RepeatPlan & { run: (bodies: NoteTexts | null) => Promise<void> }) | null {
  const settings = storedSettings(projectId);
  const project = liveProjects(engine).find((p) => p.id === projectId);
  if (!settings || !project) return null;
  const plan = repeatPlan(project.name, settings, presetSprints(engine), todayOf(), weekStartOf());
  const run = async (bodies: NoteTexts | null): Promise<void> => {
    const tz = deviceZone() ?? "UTC";
    const input = workLogInput(engine, { projectId, from: plan.from, to: plan.to, tz, includeSubtasks: plan.settings.subtasks, now: Date.now(), sprintId: plan.sprintId });
    const log = input ? buildWorkLog(input) : null;
    if (!log || log.entries.length === 0) {
      toast({ title: "No work logged in this range", description: rangeText(plan.from, plan.to) });
      return;
    }
    await runWorkLog(log, bodies, plan.settings.action, projectId, plan.settings);
  };
  return { ...plan, run };
}
