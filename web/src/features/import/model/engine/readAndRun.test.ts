// An export read by its reader and written by the engine, end to end.
import { describe, expect, it } from "vitest";
import { isLive } from "../../../../core/data/record";
import { openTestEngine } from "../../../tasks/testing/engine";
import { MemoryTargets, runWith } from "../../testing/bundles";
import { zippedFiles } from "../../testing/sampleFiles";
import { readImportSource } from "../read/source";
import { defaultImportTarget, importPlan } from "./plan";

const context = { today: "2025-03-01", tz: "UTC" };

describe("an Obsidian vault read and imported", () => {
  it("turns task lines into tasks embedded in their notes, and files into attachments", async () => {
    const files = await zippedFiles({
      "Vault/Home.md": "# Home\n\n- [ ] Call Ann 📅 2025-03-04 ⏫\n\nSee [[Ideas]] and ![[pic.png]]\n",
      "Vault/Ideas/Ideas.md": "Some ideas",
      "Vault/pic.png": new Uint8Array([137, 80, 78, 71]),
    });
    const bundle = await readImportSource("obsidian", files, context);
    const engine = await openTestEngine();
    const target = defaultImportTarget(engine, bundle);
    expect(importPlan(engine, bundle, target).counts).toMatchObject({ projects: 1, tasks: 1, notes: 2, attachments: 1 });
    const targets = new MemoryTargets();
    const result = await runWith(engine, bundle, target, targets, context);
    const live = (type: string) => engine.all(type).filter(isLive);
    const task = live("task")[0]!;
    const home = live("note").find((n) => n.fields.title === "Home")!;
    expect(task.fields).toMatchObject({ title: "Call Ann", due: "2025-03-04", priority: 2, note_id: home.id });
    expect(live("project").map((p) => p.fields.name)).toEqual(["Imported from Obsidian"]);
    expect(targets.attached).toEqual(["pic.png"]);
    const body = targets.texts.get(home.id)!;
    expect(body).toContain(`- {{task:${task.id}}}`);
    expect(body).toContain("See [[Ideas]] and ![pic.png](attachment:");
    expect(result.tasksInNotes).toBe(1);

    // Read again and imported again: nothing new comes in.
    const again = await readImportSource("obsidian", files, context);
    const second = defaultImportTarget(engine, again);
    expect(importPlan(engine, again, second)).toMatchObject({ sameAs: { id: result.batch }, counts: { tasks: 0, notes: 0, projects: 0 } });
  });
});
