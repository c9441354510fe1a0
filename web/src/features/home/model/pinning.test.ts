import { describe, expect, it } from "vitest";
import { SETTING_TYPE } from "../../../core/data/settings";
import { homeWidgets, isNotePinned as isPinnedToHome, pinNoteToHome, unpinNoteFromHome } from "./layout";
import { openTestEngine } from "../../tasks/testing/engine";

const notes = (engine: Awaited<ReturnType<typeof openTestEngine>>) =>
  homeWidgets(engine)
    .filter((w) => w.type === "note")
    .map((w) => [w.id.startsWith("default-") ? w.id : "new", w.config.note_id, w.y]);

describe("pinning notes to Home", () => {
  it("fills the default note widget first, then adds widgets below everything, once per note", async () => {
    const engine = await openTestEngine();
    expect(engine.get(SETTING_TYPE, "home")).toBeUndefined();
    await pinNoteToHome(engine, "n1");
    // The default layout is saved with the pin in it.
    expect(homeWidgets(engine).map((w) => w.id)).toEqual(["default-today", "default-agenda", "default-note", "default-next"]);
    expect(notes(engine)).toEqual([["default-note", "n1", 8]]);
    await pinNoteToHome(engine, "n1");
    expect(notes(engine)).toEqual([["default-note", "n1", 8]]);
    await pinNoteToHome(engine, "n2");
    expect(notes(engine)).toEqual([
      ["default-note", "n1", 8],
      ["new", "n2", 15],
    ]);
    expect(isPinnedToHome(engine, "n2")).toBe(true);
    expect(isPinnedToHome(engine, "n3")).toBe(false);
  });

  it("unpins every widget showing the note and lets the rest rise", async () => {
    const engine = await openTestEngine();
    await engine.set(SETTING_TYPE, "home", {
      widgets: [
        { id: "a", type: "note", x: 0, y: 0, w: 6, h: 7, config: { note_id: "n1" } },
        { id: "b", type: "note", x: 6, y: 0, w: 6, h: 7, config: { note_id: "n1" } },
        { id: "c", type: "agenda", x: 0, y: 7, w: 6, h: 8, config: {} },
      ],
    });
    await unpinNoteFromHome(engine, "n1");
    expect(homeWidgets(engine).map((w) => [w.id, w.y])).toEqual([["c", 0]]);
    expect(isPinnedToHome(engine, "n1")).toBe(false);
    // Nothing to unpin writes nothing.
    const before = engine.get(SETTING_TYPE, "home");
    await unpinNoteFromHome(engine, "n1");
    expect(engine.get(SETTING_TYPE, "home")).toBe(before);
  });

  it("an empty Home gets a note widget at the top", async () => {
    const engine = await openTestEngine();
    await engine.set(SETTING_TYPE, "home", { widgets: [] });
    await pinNoteToHome(engine, "n1");
    expect(notes(engine)).toEqual([["new", "n1", 0]]);
    expect(homeWidgets(engine)[0]!.config.mode).toBe("preview");
  });
});
