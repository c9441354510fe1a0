import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { createFolder, createNote, liveNoteViews } from "../../notes";
import { openTestEngine } from "../../tasks/testing/engine";
import { saveCapturedNote } from "./save";

describe("saving a captured note", () => {
  it("makes the title unique in its folder and puts the body at the start of the document", async () => {
    const engine = await openTestEngine();
    const folder = await createFolder(engine, "Work", null, []);
    await createNote(engine, "Plan", folder, []);
    await createNote(engine, "Other", null, []);
    const docs = new Map<string, Y.Doc>();
    const openDoc = async (id: string) => {
      const doc = docs.get(id) ?? new Y.Doc();
      docs.set(id, doc);
      return doc;
    };
    const id = await saveCapturedNote(engine, openDoc, { title: "Plan", body: "- [ ] milk" }, folder);
    const top = await saveCapturedNote(engine, openDoc, { title: "Plan", body: "" }, null);
    const gone = await saveCapturedNote(engine, openDoc, { title: "Other", body: "x" }, "no-such-folder");
    const byId = new Map(liveNoteViews(engine).map((n) => [n.id, n]));
    expect([byId.get(id)!.title, byId.get(id)!.folderId]).toEqual(["Plan 2", folder]);
    expect([byId.get(top)!.title, byId.get(top)!.folderId]).toEqual(["Plan", null]);
    expect([byId.get(gone)!.title, byId.get(gone)!.folderId]).toEqual(["Other 2", null]);
    expect(docs.get(id)!.getText("body").toString()).toBe("- [ ] milk");
    expect(docs.has(top)).toBe(false);
  });
});
