// An add box's reading of its text: the new task's input, the chips that show
// what was understood, where the task will go, and the defaults views supply.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { createStore } from "../../../../lib/store";
import { dueLabel } from "../../../../lib/dates/labels";
import { formatTime } from "../../../../lib/dates/format";
import { formatLength } from "../../../../lib/dates/time";
import { describeRule } from "../recurrence/describe";
import { repeatToRule } from "../recurrence/repeat";
import { EFFORT_LABELS } from "../records/effort";
import { isArchived, type Project } from "../records/project";
import { projectTables } from "../records/queries";
import { taskSettings } from "../records/settings";
import type { CreateTaskInput } from "../writes/create";
import { parseQuickAdd, type QuickAddFeature, type QuickAddResult } from "./parse";
import { matchProject } from "./projects";

export type ChipKind = "when" | "duration" | "repeat" | "priority" | "effort" | "noxp" | "project";

export interface Chip {
  kind: ChipKind;
  label: string;
  warn?: boolean;
  /** For a project that does not exist: the typed name. */
  missing?: string;
}

/** Defaults a view gives new tasks while it is shown. */
export interface AddContext {
  /** null: the Inbox; absent: the settings' default project. */
  projectId?: string | null;
  due?: string | null;
  sprintId?: string | null;
}

export interface AddBoxResult {
  input: CreateTaskInput | null;
  chips: Chip[];
  hints: string[];
  parsed: QuickAddResult;
}

/** A time of day as the user's settings write it. */
export function clockLabel(time: string): string {
  return formatTime(Number(time.slice(0, 2)), Number(time.slice(3, 5)));
}

const PRIORITY_CHIPS: Record<number, string> = { 1: "P1", 2: "P2", 3: "P3", 4: "No priority" };

/** The repeat chip's text: "Routine: " and the rule, then the time and the length when given. */
function routineLabel(parsed: QuickAddResult, today: string): string {
  const repeat = parsed.repeat!;
  const start = parsed.due ?? today;
  const rule = repeatToRule(repeat, start);
  const parts = [repeat.from === "done" ? describeRule(rule, { afterLast: true }) : describeRule(rule, { start })];
  if (parsed.time) parts.push(clockLabel(parsed.time));
  if (parsed.duration) parts.push(formatLength(parsed.duration));
  return `Routine: ${parts.join(" · ")}`;
}

/** Reads an add box's text against the active projects. */
export function parseAddBox(
  text: string,
  projects: readonly Pick<Project, "id" | "name">[],
  today: string,
  defaults: AddContext,
  now: string,
  ignore: ReadonlySet<QuickAddFeature> = new Set(),
): AddBoxResult {
  const parsed = parseQuickAdd(text, today, now, ignore);
  const matched = parsed.project !== null ? matchProject(projects, parsed.project) : null;
  const chips: Chip[] = [];
  if (!parsed.repeat) {
    if (parsed.due !== null) {
      const parts = [dueLabel(parsed.due, today)];
      if (parsed.time) parts.push(clockLabel(parsed.time));
      if (parsed.due < today) parts.push("(past)");
      chips.push({ kind: "when", label: parts.join(" ") });
    }
    if (parsed.duration !== null) chips.push({ kind: "duration", label: formatLength(parsed.duration) });
  } else {
    chips.push({ kind: "repeat", label: routineLabel(parsed, today) });
  }
  if (parsed.priority !== null) chips.push({ kind: "priority", label: PRIORITY_CHIPS[parsed.priority] as string });
  if (parsed.effort !== null) chips.push({ kind: "effort", label: parsed.effort === "open" ? "Open-ended" : `Size ${EFFORT_LABELS[parsed.effort]}` });
  if (parsed.noXp) chips.push({ kind: "noxp", label: "No XP" });
  if (parsed.project !== null) {
    chips.push(
      matched
        ? { kind: "project", label: `#${matched.name}` }
        : { kind: "project", label: `#${parsed.project} (no such project)`, warn: true, missing: parsed.project },
    );
  }

  let input: CreateTaskInput | null = null;
  if (parsed.title !== "") {
    input = { title: parsed.title, due: parsed.due ?? defaults.due ?? null, dueTime: parsed.time, duration: parsed.duration };
    if (parsed.priority !== null) input.priority = parsed.priority;
    if (matched) input.projectId = matched.id;
    else if (defaults.projectId !== undefined) input.projectId = defaults.projectId;
    if (parsed.repeat) input.repeat = parsed.repeat;
    if (parsed.effort) input.effort = parsed.effort;
    if (parsed.noXp) input.noXp = true;
  }
  return { input, chips, hints: chips.map((c) => c.label), parsed };
}

/** Whether a sprint is shared by all projects. */
export function isSharedSprint(engine: RecordEngine, sprintId: string): boolean {
  const record = engine.get("sprint", sprintId);
  if (!record || !isLive(record)) return false;
  const { board_id: board, merged_into: merged } = record.fields;
  const shared = board === "all" || (board === undefined && sprintId.startsWith("sprint-all-"));
  return shared && (merged === null || merged === undefined);
}

/** The input with the context's sprint: when it is shared, or the task stays in the context's project. */
export function withContextSprint(engine: RecordEngine, input: CreateTaskInput, context: AddContext): CreateTaskInput {
  const sprint = context.sprintId;
  if (!sprint) return input;
  const sameProject = context.projectId !== undefined && (input.projectId ?? null) === context.projectId;
  return isSharedSprint(engine, sprint) || sameProject ? { ...input, sprintId: sprint } : input;
}

/** The project a new task lands in: the input's, else the settings' default when live and not archived. */
export function landingProject(engine: RecordEngine, input: Pick<CreateTaskInput, "projectId">): Project | null {
  const { liveById } = projectTables(engine);
  if (input.projectId !== undefined) return input.projectId === null ? null : (liveById.get(input.projectId) ?? null);
  const preferred = taskSettings(engine).defaultProject;
  const project = preferred !== null ? liveById.get(preferred) : undefined;
  return project && !isArchived(project) ? project : null;
}

/** "Routines · Home", "Home · Tomorrow", "Inbox": where the task will go; the date left out when a chip shows it. */
export function whereLabel(engine: RecordEngine, input: CreateTaskInput, today: string, chips: readonly Chip[]): string {
  const project = landingProject(engine, input);
  if (input.repeat) return project ? `Routines · ${project.name}` : "Routines";
  const base = project ? project.name : "Inbox";
  const dateShown = chips.some((c) => c.kind === "when");
  return input.due && !dateShown ? `${base} · ${dueLabel(input.due, today)}` : base;
}

// The views' contexts, innermost last.
const contexts = createStore<readonly AddContext[]>([]);

/** Pushes a view's context; returns its removal. */
export function pushAddContext(context: AddContext): () => void {
  contexts.update((list) => [...list, context]);
  return () => contexts.update((list) => list.filter((c) => c !== context));
}

/** The innermost context, or none. */
export function currentAddContext(): AddContext | null {
  const list = contexts.get();
  return list[list.length - 1] ?? null;
}
