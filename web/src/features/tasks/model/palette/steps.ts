// The tasks' palette steps, each one more choice for the subject task (or a
// name for a new project), and the "Create task" item of the main page.
import type { RecordEngine } from "../../../../core/data/engine";
import { nowTime } from "../../../../lib/dates/time";
import type { ColourVision } from "../../../../lib/theme/colour";
import { PROJECT_COLOURS, type ProjectColourKey } from "../../../../lib/theme/palettes";
import { nextProjectColour } from "../../../../lib/theme/projectColours";
import type { PaletteItem } from "../../../palette";
import { engineToday } from "../engineAccess";
import { currentAddContext, parseAddBox, whereLabel, withContextSprint } from "../quickAdd/addBox";
import { EFFORTS, EFFORT_LABELS, PRIORITY_COLOURS, type Effort } from "../records/effort";
import { activeProjects, liveProjects } from "../records/queries";
import { resolveTask } from "../routines/occurrence";
import type { CreateTaskInput } from "../writes/create";
import { colourConflict } from "../writes/projects";
import { routeProject } from "./items";

export type TaskPaletteStep = "move" | "priority" | "size" | "colour" | "new-project";

export interface StepInfo {
  readonly placeholder: string;
  readonly badge: string;
}

const quoted = (title: string) => `“${title.trim() === "" ? "Untitled" : title}”`;

export function stepInfo(step: TaskPaletteStep, engine: RecordEngine, taskId: string | null, pathname = ""): StepInfo {
  const title = taskId !== null ? (resolveTask(engine, taskId)?.title ?? "") : "";
  switch (step) {
    case "move":
      return { placeholder: `Move ${quoted(title)} to…`, badge: "Move" };
    case "priority":
      return { placeholder: `Priority of ${quoted(title)}…`, badge: "Priority" };
    case "size":
      return { placeholder: `Size of ${quoted(title)}…`, badge: "Size" };
    case "colour":
      return { placeholder: `Colour of ${quoted(routeProject(pathname, liveProjects(engine))?.name ?? "")}…`, badge: "Colour" };
    case "new-project":
      return { placeholder: "Name the new project", badge: "New project" };
  }
}

export interface StepActions {
  move(taskId: string, projectId: string | null): void;
  priority(taskId: string, priority: number): void;
  size(taskId: string, effort: Effort | null): void;
  createProject(name: string, colour: string): void;
  colour(projectId: string, colour: ProjectColourKey): void;
}

export interface StepPlace {
  readonly pathname: string;
  readonly cvd: ColourVision;
  /** The colour picked for a new project; the next unused one when not picked. */
  readonly newColour?: ProjectColourKey | null;
}

/** The colour a new project starts with: the next one no project uses. */
export function defaultNewColour(engine: RecordEngine): ProjectColourKey {
  return nextProjectColour(liveProjects(engine).map((p) => p.colour.key)).key;
}

const PRIORITIES: readonly [number, string, string][] = [
  [1, "Priority 1", "Urgent"],
  [2, "Priority 2", "High"],
  [3, "Priority 3", "Medium"],
  [4, "No priority", "Priority 4"],
];

export function stepItems(step: TaskPaletteStep, engine: RecordEngine, taskId: string | null, query: string, actions: StepActions, place: StepPlace = { pathname: "", cvd: "standard" }): PaletteItem[] {
  const task = taskId !== null ? resolveTask(engine, taskId) : undefined;
  if (step === "colour") {
    const projects = liveProjects(engine);
    const project = routeProject(place.pathname, projects);
    if (!project) return [];
    const others = projects.filter((p) => p.id !== project.id);
    return PROJECT_COLOURS.map((c) => {
      const note = colourConflict(c.key, others, place.cvd);
      return {
        key: `color:${c.key}`,
        section: "Colour",
        label: c.name,
        dot: c.light,
        ...(note ? { detail: note } : {}),
        ...(project.colour.key === c.key ? { hint: "Current" } : {}),
        run: () => actions.colour(project.id, c.key),
      };
    });
  }
  if (step === "new-project") {
    const name = query.trim();
    if (name === "") return [];
    const key = place.newColour ?? defaultNewColour(engine);
    const colour = PROJECT_COLOURS.find((c) => c.key === key) ?? nextProjectColour([]);
    return [{ key: "create:project", section: "New project", label: `Create project “${name}”`, tone: "accent", dot: colour.light, score: 0, run: () => actions.createProject(name, colour.key) }];
  }
  if (!task) return [];
  const current = (yes: boolean) => (yes ? { hint: "Current" } : {});
  if (step === "priority") {
    return PRIORITIES.map(([p, label, detail]) => ({
      key: `priority:${p}`,
      section: "Priority",
      label,
      detail,
      dot: PRIORITY_COLOURS[p]!,
      keys: String(p),
      ...current(task.priority === p),
      run: () => actions.priority(task.id, p),
    }));
  }
  if (step === "size") {
    const sizes: (Effort | null)[] = [...EFFORTS, null];
    return sizes.map((effort) => ({
      key: `size:${effort ?? "none"}`,
      section: "Size",
      label: effort === null ? "No size" : effort === "open" ? "Open-ended" : `Size ${EFFORT_LABELS[effort]}`,
      icon: "size",
      keywords: effort === null ? "none clear unsized" : effort === "open" ? "open ended unknown no estimate time" : `${effort} t-shirt points`,
      ...current(task.effort === effort),
      run: () => actions.size(task.id, effort),
    }));
  }
  if (step === "move") {
    const projects = activeProjects(engine);
    const own = task.projectId !== null ? liveProjects(engine).find((p) => p.id === task.projectId) : undefined;
    if (own && !projects.includes(own)) projects.push(own);
    return [
      { key: "move:inbox", section: "Move to", label: "Inbox", icon: "inbox", ...current(task.projectId === null), run: () => actions.move(task.id, null) },
      ...projects.map((p) => ({ key: `move:${p.id}`, section: "Move to", label: p.name, dot: p.colour.light, ...current(task.projectId === p.id), run: () => actions.move(task.id, p.id) })),
    ];
  }
  return [];
}

/** "Create task" when the typed text reads as a task; it leads the "Create" items when quick add picked something out of it. */
export function createTaskItems(engine: RecordEngine, query: string, createTask: (input: CreateTaskInput, where: string) => void): PaletteItem[] {
  const today = engineToday(engine);
  const context = currentAddContext() ?? {};
  const parsed = parseAddBox(query, activeProjects(engine), today, context, nowTime(engine.now()));
  if (!parsed.input) return [];
  const input = withContextSprint(engine, parsed.input, context);
  const where = whereLabel(engine, input, today, parsed.chips);
  return [
    {
      key: "create:task",
      section: "Create",
      label: `Create task “${input.title}”`,
      icon: "plus",
      tone: "accent",
      detail: [where, ...parsed.hints].join(" · "),
      ...(parsed.hints.length > 0 ? { lead: true } : {}),
      run: () => createTask(input, where),
    },
  ];
}
