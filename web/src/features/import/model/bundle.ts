// What a source reader gives the engine, and what it says it left out or
// changed on the way.
import { cyrb53Hex } from "../../../lib/cyrb53";

export type ImportSourceId = "todoist" | "ticktick" | "google-tasks" | "notion" | "obsidian";

export interface ImportProject {
  key: string;
  name: string;
  sections: { name: string; kind: "todo" | "doing" | "done" }[];
  inbox?: boolean;
  synthetic?: boolean;
}

export interface ImportTask {
  key: string;
  title: string;
  description: string;
  projectKey: string | null;
  section: string | null;
  parentKey: string | null;
  priority: number;
  due: string | null;
  dueTime: string | null;
  duration: number | null;
  start: string | null;
  done: boolean;
  doneAt: number | null;
  rule: unknown;
  anchor: "due" | "done";
  repeatText: string | null;
  noteKey: string | null;
  heldIn: string | null;
}

export interface ImportNote {
  key: string;
  title: string;
  folderKey: string | null;
  body: string;
  aliases: string[];
}

export interface ImportCount {
  what: string;
  reason: string;
  count: number;
}

export interface ImportBundle {
  source: ImportSourceId;
  projects: ImportProject[];
  tasks: ImportTask[];
  folders: { key: string; name: string; parentKey: string | null }[];
  notes: ImportNote[];
  files: { path: string; name: string; size: number; bytes(): Promise<Uint8Array> }[];
  skipped: ImportCount[];
  notices: ImportCount[];
  withoutTasks?: ImportBundle;
  tasksLeftOut?: { fingerprint: string };
}

export function newTask(fields: Pick<ImportTask, "key" | "title"> & Partial<ImportTask>): ImportTask {
  return {
    description: "",
    projectKey: null,
    section: null,
    parentKey: null,
    priority: 4,
    due: null,
    dueTime: null,
    duration: null,
    start: null,
    done: false,
    doneAt: null,
    rule: null,
    anchor: "due",
    repeatText: null,
    noteKey: null,
    heldIn: null,
    ...fields,
  };
}

/** Adds to a skipped or notices list, merging entries of the same what and reason. */
export function addCount(list: ImportCount[], what: string, reason: string, count = 1): void {
  if (count <= 0) return;
  const same = list.find((e) => e.what === what && e.reason === reason);
  if (same) same.count += count;
  else list.push({ what, reason, count });
}

/** Tells one export from another: the same export read twice gives the same value. */
export function importFingerprint(bundle: ImportBundle): string {
  if (bundle.tasksLeftOut) return bundle.tasksLeftOut.fingerprint;
  const parts = [
    bundle.source,
    ...bundle.projects.map((p) => `p${p.key}`),
    ...bundle.tasks.map((t) => `t${t.key}\u0001${t.title}\u0001${t.done ? 1 : 0}`),
    ...bundle.notes.map((n) => `n${n.key}\u0001${n.title}\u0001${n.body.length}`),
  ];
  return cyrb53Hex(parts.join("\u0002"));
}

/** The aliases a note's front matter lists. */
export function importAliases(markdown: string): string[] {
  const lines = markdown.replace(/\r\n?/g, "\n").split("\n");
  if (lines[0]?.trim() !== "---") return [];
  const end = lines.findIndex((l, i) => i > 0 && l.trim() === "---");
  if (end < 0) return [];
  const out: string[] = [];
  const clean = (v: string): string => v.trim().replace(/^["']/, "").replace(/["']$/, "");
  for (let i = 1; i < end; i++) {
    const m = /^(aliases|alias)\s*:(.*)$/i.exec(lines[i]!);
    if (!m) continue;
    const value = m[2]!.trim();
    if (value.startsWith("[") && value.endsWith("]")) out.push(...value.slice(1, -1).split(",").map(clean));
    else if (value !== "") out.push(clean(value));
    else {
      for (let j = i + 1; j < end && /^\s*-\s/.test(lines[j]!); j++) out.push(clean(lines[j]!.replace(/^\s*-\s/, "")));
    }
  }
  return out.filter((a) => a !== "");
}
