// The editor context the test page gives: the notes model over the engine,
// tasks through the tasks model, and a plain title in place of quick add.
import type { AttachmentManager } from "../../../core/attachments/manager";
import type { RecordEngine } from "../../../core/data/engine";
import { activeProjects, liveTask, setTaskDone } from "../../tasks";
import type { EditorContext } from "../editor/context";
import { linkOptions } from "../model/links";
import { notesData } from "../model/data";
import { createTaskInNote } from "../model/taskEmbeds";

export interface Opened {
  target: string;
  where: string | null;
}

export function harnessContext(engine: RecordEngine, noteId: string, attachments: AttachmentManager | null, log: { opened: Opened[]; external: string[] }): EditorContext {
  return {
    exists: (target) => notesData(engine).resolve(target) !== undefined,
    linkOptions: () => linkOptions(notesData(engine).notes, noteId),
    open: (target, where) => log.opened.push({ target, where: where ?? null }),
    task: (id) => {
      const task = liveTask(engine, id);
      return task && { title: task.title, done: task.done, due: task.due, dueTime: task.dueTime, priority: task.priority };
    },
    toggleTask: (id) => {
      const task = liveTask(engine, id);
      if (task) void setTaskDone(engine, id, !task.done);
    },
    openTask: () => undefined,
    addTask: (text) => createTaskInNote(engine, noteId, { title: text, projectId: null }),
    projects: () => activeProjects(engine).map((p) => ({ id: p.id, name: p.name })),
    preview: (text) => (/\bp1\b/.test(text) ? ["Priority 1"] : []),
    attachments,
    openExternal: (url) => log.external.push(url),
  };
}
