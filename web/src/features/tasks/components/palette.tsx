// What the tasks give the command palette: the task it was opened on with
// its steps (move, priority, size), "New project" and the page's project
// (its colour, archiving), the tasks and projects that match, and "Create
// task" for text that reads as one.
import type { RecordEngine } from "../../../core/data/engine";
import { showToast } from "../../../core/data/undo";
import type { ProjectColourKey } from "../../../lib/theme/palettes";
import type { PaletteContext, PaletteProvider, PaletteStep } from "../../palette";
import { archiveProjectUndoable, setProjectColourAction, unarchiveProjectUndoable } from "../model/actions/projectActions";
import { moveToProjectAction } from "../model/actions/changeTask";
import { deleteTaskAction, dueTodayAction, setPriorityAction, setSizeAction, settleAction, toggleDone } from "../model/actions/taskActions";
import { titleOf } from "../model/actions/texts";
import { engineToday } from "../model/engineAccess";
import { newProjectItem, projectItems, projectActions, subjectItems, taskItems, type TaskPaletteActions } from "../model/palette/items";
import { createTaskItems, defaultNewColour, stepInfo, stepItems, type StepActions, type TaskPaletteStep } from "../model/palette/steps";
import { liveProjects, liveTasks } from "../model/records/queries";
import { resolveTask } from "../model/routines/occurrence";
import { createTask } from "../model/writes/create";
import { createProject } from "../model/writes/projects";
import { openTask, workPort } from "./framePort";
import { ProjectColourPicker } from "./projects/ProjectColourPicker";

function actionsFor(engine: RecordEngine): TaskPaletteActions {
  const work = workPort();
  return {
    openTask,
    complete: (id, done) => settleAction(toggleDone(engine, id, done), "complete the task"),
    dueToday: (id) => settleAction(dueTodayAction(engine, id), "move the task to today"),
    deleteTask: (id) => {
      const task = resolveTask(engine, id);
      if (task) settleAction(deleteTaskAction(engine, task), "delete the task");
    },
    archiveProject: (project, archived) =>
      settleAction(archived ? archiveProjectUndoable(engine, project) : unarchiveProjectUndoable(engine, project), "archive the project"),
    ...(work ? { justFive: (id: string) => work.justFive(engine, id) } : {}),
  };
}

function stepActionsFor(context: PaletteContext): StepActions {
  const { engine } = context;
  return {
    move: (id, projectId) => settleAction(moveToProjectAction(engine, id, projectId), "move the task"),
    priority: (id, p) => settleAction(setPriorityAction(engine, id, p), "set the priority"),
    size: (id, effort) => settleAction(setSizeAction(engine, id, effort), "set the size"),
    colour: (projectId, colour) => {
      const project = liveProjects(engine).find((p) => p.id === projectId);
      if (project) settleAction(setProjectColourAction(engine, project, colour), "change the colour");
    },
    createProject: (name, colour) => {
      createProject(engine, name, colour as ProjectColourKey)
        .then((id) => context.navigate(`/project/${encodeURIComponent(id)}`))
        .catch((error: unknown) => console.error("Hollyvane: couldn't create the project", error));
    },
  };
}

function step(name: TaskPaletteStep, more: Partial<PaletteStep> = {}): PaletteStep {
  return {
    info: (context) => stepInfo(name, context.engine, context.subject, context.pathname),
    items: (context, query, value) =>
      stepItems(name, context.engine, context.subject, query, stepActionsFor(context), {
        pathname: context.pathname,
        cvd: context.ports.appearance?.cvd ?? "standard",
        newColour: (value as ProjectColourKey | null) ?? null,
      }),
    ...more,
  };
}

/** The page's project's colour and archiving, listed after the import and work-log items. */
export const projectPagePalette: PaletteProvider = {
  items: (context) => projectActions(context, liveProjects(context.engine), actionsFor(context.engine)),
};

export const tasksPalette: PaletteProvider = {
  takesSubject: (engine, id) => resolveTask(engine, id) !== null,
  items(context, query, command) {
    const { engine } = context;
    const actions = actionsFor(engine);
    const projects = liveProjects(engine);
    const subject = context.subject !== null ? resolveTask(engine, context.subject) : null;
    const items = subject ? subjectItems(context, subject, actions) : [];
    items.push(newProjectItem(context));
    if (!command) {
      items.push(...taskItems(query, liveTasks(engine), new Map(projects.map((p) => [p.id, p])), engineToday(engine), actions));
      items.push(...projectItems(context, projects));
    }
    return items;
  },
  headings(context): Record<string, string> {
    const subject = context.subject !== null ? resolveTask(context.engine, context.subject) : null;
    return subject ? { Task: `“${subject.title.trim() === "" ? "Untitled" : subject.title}”` } : {};
  },
  create: (context, text) =>
    createTaskItems(context.engine, text, (input, where) => {
      createTask(context.engine, input)
        .then((id) => showToast({ title: "Task added", description: `${titleOf(input)} — ${where}`, action: { label: "Open", run: () => openTask(id) } }))
        .catch((error: unknown) => console.error("Hollyvane: couldn't add the task", error));
    }),
  steps: {
    move: step("move"),
    priority: step("priority"),
    size: step("size"),
    colour: step("colour", { empty: "No colour matches.", startOnCurrent: true }),
    "new-project": step("new-project", {
      empty: "Type a name, then Enter.",
      extra: (context, value, choose) => (
        <ProjectColourPicker
          value={(value as ProjectColourKey | null) ?? defaultNewColour(context.engine)}
          onChange={choose}
          others={liveProjects(context.engine)}
          label="Colour of the new project"
        />
      ),
    }),
  },
};
