import { describe, expect, it } from "vitest";
import type { RecordEngine } from "../../../core/data/engine";
import { logNoteId, occurrenceNoteId } from "../../notes";
import { completeTask, createRoutine, getRoutine, materialize, normalizeRule, type NoteMode } from "../../tasks";
import { manualClock, openTestEngine } from "../../tasks/testing/engine";
import { buildWorkLog } from "./build";
import { logDayHeadings, workLogInput } from "./fromEngine";
import { renderWorkLog } from "./render";

const TZ = "UTC";
const DAY = "2025-01-08";

const addNote = (engine: RecordEngine, id: string, title: string, deleted = false) =>
  engine.set("note", id, { title, folder_id: null, order: id, created_at: 1, deleted_at: deleted ? 2 : null });

/** A project with a daily 09:00 routine in the given note mode, its occurrence on DAY done. */
async function doneOccurrence(noteMode: NoteMode, noteId: string | null = null) {
  const clock = manualClock(Date.UTC(2025, 0, 10, 12));
  const engine = await openTestEngine({ now: clock.now });
  await engine.set("project", "p", { name: "Acme", order: "a" });
  const id = await createRoutine(engine, { title: "Standup", rule: normalizeRule({ freq: "daily" })!, start: "2025-01-01", projectId: "p", time: "09:00", duration: 15, tz: TZ, noteMode, noteId }, "2025-01-10");
  const task = await materialize(engine, getRoutine(engine, id)!, DAY);
  await completeTask(engine, task);
  const input = () => workLogInput(engine, { projectId: "p", from: DAY, to: DAY, tz: TZ, includeSubtasks: true, now: clock.now() })!;
  return { engine, routineId: id, taskId: task.id, input, note: () => input().tasks.find((t) => t.id === task.id)!.note };
}

describe("a routine occurrence's note in the work log", () => {
  it("reads the occurrence's own note in `each` mode, and not one for another day", async () => {
    const { engine, routineId, note } = await doneOccurrence("each");
    expect(note()).toBeNull();
    await addNote(engine, occurrenceNoteId(routineId, "2025-01-07"), "Yesterday");
    expect(note()).toBeNull();
    await addNote(engine, occurrenceNoteId(routineId, DAY), "Standup · 8 Jan");
    expect(note()).toEqual({ id: occurrenceNoteId(routineId, DAY), title: "Standup · 8 Jan", kind: "each" });
  });

  it("reads the routine's log note with the day's headings, and quotes only that day's section", async () => {
    const { engine, routineId, note, input } = await doneOccurrence("log");
    await addNote(engine, logNoteId(routineId), "Standup log");
    const ref = note()!;
    expect(ref).toMatchObject({ id: logNoteId(routineId), kind: "log" });
    expect(ref.headings).toEqual(logDayHeadings(DAY));
    expect(ref.headings).toContain("2025-01-08");
    const text = "## 2025-01-09\n\nnext day\n\n## 2025-01-08\n\nblocked on review\n\n## 2025-01-07\n\nearlier";
    const md = renderWorkLog(buildWorkLog(input()), new Map([[ref.id, text]]));
    expect(md).toContain("**Note:** “Standup log”, this day’s section\n\n> ## 2025-01-08\n>\n> blocked on review\n");
    expect(md).not.toContain("next day");
    expect(md).not.toContain("earlier");
  });

  it("follows a log note the routine points to, and gives none while the log note doesn't exist", async () => {
    const { engine, note } = await doneOccurrence("log", "my-log");
    expect(note()).toBeNull();
    await addNote(engine, "my-log", "Diary");
    expect(note()).toMatchObject({ id: "my-log", title: "Diary", kind: "log" });
  });

  it("reads the routine's shared note, skipping one in the trash, and names it shared in the file", async () => {
    const { engine, note, input } = await doneOccurrence("shared", "shared-1");
    await addNote(engine, "shared-1", "Standup notes", true);
    expect(note()).toBeNull();
    await addNote(engine, "shared-1", "Standup notes");
    expect(note()).toEqual({ id: "shared-1", title: "Standup notes", kind: "shared" });
    const md = renderWorkLog(buildWorkLog(input()), new Map([["shared-1", "agenda"]]));
    expect(md).toContain("**Note:** “Standup notes” (shared by every occurrence of the routine)\n\n> agenda\n");
  });

  it("prefers the task's own live note over the routine's, and gives none in `none` mode", async () => {
    const shared = await doneOccurrence("shared", "shared-1");
    await addNote(shared.engine, "shared-1", "Standup notes");
    await addNote(shared.engine, "own", "My own");
    await shared.engine.set("task", shared.taskId, { note_id: "own" });
    expect(shared.note()).toMatchObject({ id: "own", kind: "task" });
    const none = await doneOccurrence("none");
    expect(none.note()).toBeNull();
  });

  it("titles the occurrence after its routine, with its slot as a routine entry", async () => {
    const { engine, routineId, taskId, input } = await doneOccurrence("none");
    await engine.set("task", taskId, { title: "Standup (short)" });
    const log = buildWorkLog(input());
    expect(log.tasks[0]!.routine).toEqual({ id: routineId, title: "Standup", date: DAY });
    expect(log.entries).toMatchObject([{ kind: "routine", minutes: 15, taskId }]);
  });
});
