import { describe, expect, it } from "vitest";
import { openTestEngine } from "../../../tasks/testing/engine";
import { MemoryBodies } from "../../testing/views";
import { createNote } from "../create";
import { notesData } from "../data";
import { duplicateNote, embedsAsChecklist, noteAfter, type TaskLookup } from "./duplicate";

const tasks: TaskLookup = (id) =>
  ({ t1: { title: " Buy milk ", done: false }, t2: { title: "Call", done: true }, t3: { title: "  ", done: false } })[id];

describe("task embeds in a copy", () => {
  it.each([
    ["alone on its line", "a\n{{task:t1}}\nb", "a\n- [ ] Buy milk\nb", 1],
    ["after a bullet", "- {{task:t2}}", "- [x] Call", 1],
    ["after a number", "  3. {{task:t1}}", "  3. [ ] Buy milk", 1],
    ["inside a sentence", "see {{task:t1}} now", "see Buy milk now", 1],
    ["a blank title", "{{task:t3}}", "- [ ] Untitled", 1],
    ["a missing task stays", "{{task:gone}}", "{{task:gone}}", 0],
    ["two on separate lines", "{{task:t1}}\n{{task:t2}}", "- [ ] Buy milk\n- [x] Call", 2],
  ] as const)("%s", (_, text, want, converted) => {
    expect(embedsAsChecklist(text, tasks)).toEqual({ text: want, converted });
  });
});

describe("notes made after a note", () => {
  it("places the new note right after, keying siblings only when there is no room", async () => {
    const engine = await openTestEngine();
    const a = await createNote(engine, "a", null, []);
    const b = await createNote(engine, "b", null, notesData(engine).tree.notes);
    const data = notesData(engine);
    const id = await noteAfter(engine, data.tree.notes, data.note(a)!, { title: "new" });
    expect(notesData(engine).tree.notes.map((n) => n.title)).toEqual(["a", "new", "b"]);
    const again = notesData(engine);
    await noteAfter(engine, again.tree.notes, again.note(id)!, { title: "newer" });
    expect(notesData(engine).tree.notes.map((n) => n.title)).toEqual(["a", "new", "newer", "b"]);
    expect(engine.get("note", b)!.fields.order).toBe(data.note(b)!.order);
  });

  it("duplicates with the tasks as checklist lines, a copy title, and the template flag", async () => {
    const engine = await openTestEngine();
    const bodies = new MemoryBodies();
    const id = await createNote(engine, "Plan", null, []);
    await engine.set("note", id, { is_template: true });
    await createNote(engine, "Plan copy", null, notesData(engine).tree.notes);
    bodies.set(id, "Todo:\n{{task:t1}}\n");
    const made = await duplicateNote(engine, bodies, notesData(engine).note(id)!, tasks);
    if (!made.ok) throw new Error(made.title);
    expect(engine.get("note", made.id)!.fields).toMatchObject({ title: "Plan copy 2", is_template: true });
    expect(bodies.text(made.id)).toBe("Todo:\n- [ ] Buy milk\n");
    expect(notesData(engine).tree.notes.map((n) => n.title)).toEqual(["Plan", "Plan copy 2", "Plan copy"]);
  });

  it("stops when the text is not on this device", async () => {
    const engine = await openTestEngine();
    const id = await createNote(engine, "Remote", null, []);
    await engine.set("note", id, { body_rev: 3 });
    const bodies = new MemoryBodies();
    bodies.doc = () => Promise.reject(new Error("offline"));
    expect(await duplicateNote(engine, bodies, notesData(engine).note(id)!, tasks)).toEqual({
      ok: false,
      title: "Can’t copy it yet",
      description: "Its text isn’t on this device. Try again when you’re online.",
    });
    expect(notesData(engine).notes).toHaveLength(1);
  });
});
