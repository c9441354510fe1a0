import { describe, expect, it } from "vitest";
import { emptyBundle, note, task } from "../testing/bundles";
import { countLines, doneLists, earlierImportText, skipDetail, whatWasRead } from "./dialogTexts";
import type { ImportPlan } from "./engine/plan";
import { NO_COUNTS, type PastImport } from "./engine/existing";

const date = () => "3 March";
const past = (tasks: boolean): PastImport => ({ id: "imp-1", createdAt: 0, source: "obsidian", file: "v.zip", fingerprint: "f", counts: NO_COUNTS, tasks });
const plan = (sameAs: PastImport | null, d: Partial<ImportPlan["duplicates"]> = {}): ImportPlan => ({
  counts: NO_COUNTS,
  duplicates: { tasks: 0, notes: 0, projects: 0, folders: 0, asText: 0, ...d },
  sameAs,
});

describe("import dialog texts", () => {
  it("says what was read", () => {
    const b = emptyBundle("todoist");
    expect(whatWasRead(b)).toBe("no tasks or notes");
    b.projects.push({ key: "a", name: "A", sections: [] }, { key: "b", name: "B", sections: [] });
    b.tasks.push(task({ key: "1", title: "x" }));
    expect(whatWasRead(b)).toBe("1 task in 2 lists");
    b.notes.push(note("n", "N"), note("m", "M"));
    expect(whatWasRead(b)).toBe("1 task in 2 lists and 2 notes");
  });

  it.each([
    [plan(past(true)), true, true, "You imported this same export on 3 March. Next, you can skip what’s already here."],
    [plan(past(false)), true, false, "You imported this same export on 3 March. Next, you can skip what’s already here."],
    [plan(past(false)), true, true, "You imported this same export on 3 March without its tasks: they’re text in the notes it added. Next, you can skip what’s already here; those tasks stay text."],
    [plan(past(true)), false, true, "You imported this same export on 3 March, with its tasks. Next, you can skip what’s already here."],
    [plan(null, { tasks: 1, notes: 2, asText: 1 }), true, true, "3 items came in with an earlier import. 1 task is there as text, in notes imported without tasks. Next, you can skip them."],
    [plan(null, { notes: 1 }), true, false, "1 item came in with an earlier import. Next, you can skip them."],
    [plan(null), true, false, null],
  ])("earlier import %#", (p, tasksOn, hasChoice, text) => {
    expect(earlierImportText(p, tasksOn, hasChoice, date)).toBe(text);
  });

  it.each([
    [1, "files", "1 file — r"],
    [2, "files", "2 files — r"],
    [1, "notes renamed", "1 note renamed — r"],
    [1, "embedded notes (![[Note]])", "1 embedded note (![[Note]]) — r"],
    [1, "links to blocks (#^id)", "1 link to a block (#^id) — r"],
    [1, "canvases", "1 canvas — r"],
    [1, "vault settings and plugins (.obsidian)", "1 vault settings and plugins (.obsidian) — r"],
    [0, "files", null],
  ])("counts %i %s in the singular for one", (count, what, line) => {
    expect(countLines([{ what, reason: "r", count }])).toEqual(line === null ? [] : [line]);
  });

  it("explains skipping and sorts renamed notes into Good to know", () => {
    expect(skipDetail({ tasks: 0, notes: 0, projects: 0, folders: 0, asText: 2 }, true)).toBe("Only what’s new is added. 2 tasks stay text in the notes imported before without tasks.");
    expect(skipDetail({ tasks: 0, notes: 0, projects: 0, folders: 0, asText: 2 }, false)).toBe("They’ll be added again, as copies.");
    const b = emptyBundle();
    b.skipped.push({ what: "canvases", reason: "Hollyvane has no canvas", count: 2 });
    b.notices.push({ what: "repeating tasks", reason: "imported once", count: 1 });
    const lists = doneLists(b, [
      { what: "notes renamed", reason: "another note already had the name (links to them still work)", count: 1 },
      { what: "attachments", reason: "couldn’t be saved on this device", count: 1 },
    ]);
    expect(lists.leftOut).toEqual(["2 canvases — Hollyvane has no canvas", "1 attachment — couldn’t be saved on this device"]);
    expect(lists.goodToKnow).toEqual(["1 repeating task — imported once", "1 note renamed — another note already had the name (links to them still work)"]);
  });
});
