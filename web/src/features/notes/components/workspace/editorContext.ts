// The editor context of one pane: links open through the workspace,
// tasks through the tasks feature, typed tasks through quick add.
import type { AttachmentManager } from "../../../../core/attachments/manager";
import type { RecordEngine } from "../../../../core/data/engine";
import { activeProjects, liveTask, openTask, setTaskDone } from "../../../tasks";
import type { EditorContext } from "../../editor/context";
import { notesData } from "../../model/data";
import { linkOptions } from "../../model/links";
import { linkTargetNote, type LinkTargetNote, type OpenWhere } from "../../model/openLink";
import { addNoteTask, noteTaskHints } from "../../model/noteQuickAdd";

export function paneEditorContext(
  engine: RecordEngine,
  noteId: string,
  folderId: string | null,
  attachments: AttachmentManager | null,
  open: (note: LinkTargetNote, where: OpenWhere) => void,
): EditorContext {
  return {
    exists: (target) => notesData(engine).resolve(target) !== undefined,
    linkOptions: () => linkOptions(notesData(engine).notes, noteId),
    open: (target, where) => {
      void linkTargetNote(engine, target, folderId).then((note) => open(note, where));
    },
    task: (id) => {
      const task = liveTask(engine, id);
      return task && { title: task.title, done: task.done, due: task.due, dueTime: task.dueTime, priority: task.priority };
    },
    toggleTask: (id) => {
      const task = liveTask(engine, id);
      if (task) void setTaskDone(engine, id, !task.done);
    },
    openTask: (id) => openTask(id),
    addTask: (text) => addNoteTask(engine, noteId, text),
    projects: () => activeProjects(engine).map((p) => ({ id: p.id, name: p.name })),
    preview: (text) => noteTaskHints(engine, text),
    attachments,
    openExternal: (url) => {
      if (/^(https?:|mailto:)/i.test(url)) window.open(url, "_blank", "noopener");
    },
  };
}
