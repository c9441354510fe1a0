import { describe, expect, it } from "vitest";
import { csvOf, unreadableFile, zippedFiles } from "../../testing/sampleFiles";
import { readNotion } from "./notion";
import { readImportSource } from "./source";

const id = (d: string) => d.repeat(32);
const HOME = `Home ${id("1")}`;
const enc = (p: string) => p.split("/").map(encodeURIComponent).join("/");
const ctx = { today: "2026-05-06", tz: "Europe/Berlin" };

const tasksCsv = csvOf([
  ["Name", "Status", "Done", "Due", "Priority", "Tags"],
  ["Write report", "In progress", "No", "May 8, 2026 → May 10, 2026", "High", "work, q2"],
  ["Ship", "Done", "Yes", "@May 7, 2026 9:00 AM", "p1", ""],
  ["Fix", "Not started", "", "someday", "", "a\nb"],
  ["", "", "", "", "", ""],
]);
const exportFiles = {
  [`${HOME}.md`]: [
    "# Home",
    "",
    `See [Plans](${enc(`${HOME}/Plans ${id("2")}.md`)}) and ![a cat](${enc(`${HOME}/cat ${id("6")}.png`)}).`,
    `[Tasks](${enc(`${HOME}/Tasks ${id("3")}.csv`)}) [Reading](${enc(`${HOME}/Reading ${id("5")}.csv`)}) [gone](Nope.md)`,
    "```",
    "[x](Nope.md)",
    "```",
  ].join("\n"),
  [`${HOME}/Plans ${id("2")}.md`]: "# Plans\n\nGoals",
  [`${HOME}/cat ${id("6")}.png`]: new Uint8Array([137, 80, 78, 71]),
  [`${HOME}/unused.pdf`]: "%PDF",
  [`${HOME}/Tasks ${id("3")}.csv`]: csvOf([["Name", "Status"], ["Write report", "In progress"]]),
  [`${HOME}/Tasks ${id("3")}_all.csv`]: tasksCsv,
  [`${HOME}/Tasks ${id("3")}/Write report ${id("4")}.md`]: `# Write report\n\nStatus: In progress\nDue: May 8, 2026 → May 10, 2026\n\nDraft in [Plans](../Plans%20${id("2")}.md).`,
  [`${HOME}/Reading ${id("5")}.csv`]: csvOf([["Name", "Notes"], ["Dune", "a|b\nc"], ["Emma", ""]]),
};

describe("readNotion", () => {
  it("reads pages, folders, images, table databases and task databases", async () => {
    const b = await readNotion(await zippedFiles(exportFiles), { ...ctx, tasks: true });
    expect(b.folders).toEqual([{ key: `notion-folder:${HOME}`, name: "Home", parentKey: null }]);
    expect(b.projects).toEqual([
      {
        key: `notion-db:${id("3")}`,
        name: "Tasks",
        sections: [
          { name: "In progress", kind: "doing" },
          { name: "Not started", kind: "todo" },
          { name: "Done", kind: "done" },
        ],
      },
    ]);
    const [report, ship, fix] = b.tasks;
    expect(report).toMatchObject({
      key: `notion:${id("4")}`,
      title: "Write report",
      section: "In progress",
      done: false,
      due: "2026-05-10",
      dueTime: null,
      start: "2026-05-08",
      priority: 2,
      heldIn: `notion:${id("3")}`,
      description: `Draft in [[import-note:notion%3A${id("2")}|Plans]].\n\nTags: work, q2`,
    });
    expect(ship).toMatchObject({ key: `notion-db:${id("3")}/Ship`, done: true, due: "2026-05-07", dueTime: "09:00", priority: 1, description: "" });
    expect(fix).toMatchObject({ section: "Not started", due: null, description: "Due: someday\nTags: a b" });
    expect(b.tasks).toHaveLength(3);

    const notes = Object.fromEntries(b.notes.map((n) => [n.title, n]));
    expect(Object.keys(notes)).toEqual(["Reading", "Home", "Plans"]);
    expect(notes.Reading).toMatchObject({ key: `notion:${id("5")}`, folderKey: `notion-folder:${HOME}`, body: "| Name | Notes |\n| --- | --- |\n| Dune | a\\|b<br>c |\n| Emma |   |" });
    expect(notes.Home!.folderKey).toBeNull();
    expect(notes.Home!.body).toBe(
      [
        `See [[import-note:notion%3A${id("2")}|Plans]] and ![a cat](import-file:${encodeURIComponent(`${HOME}/cat ${id("6")}.png`)}).`,
        `Tasks [[import-note:notion%3A${id("5")}|Reading]] gone`,
        "```",
        "[x](Nope.md)",
        "```",
      ].join("\n"),
    );
    expect(notes.Plans).toMatchObject({ body: "Goals", folderKey: `notion-folder:${HOME}` });
    expect(b.files.map((f) => [f.path, f.name, f.size])).toEqual([[`${HOME}/cat ${id("6")}.png`, "cat.png", 4]]);
    expect(b.skipped).toEqual([{ what: "files not used by any imported page", reason: "Hollyvane keeps files inside notes", count: 1 }]);
    expect(b.notices).toEqual([
      { what: "dates", reason: "Hollyvane couldn’t read them: kept in the description", count: 1 },
      { what: "links to pages or files that aren’t in the export", reason: "their words kept, without the link", count: 2 },
    ]);
  });

  it("offers task databases as tables, their rows' pages as notes", async () => {
    const full = await readImportSource("notion", await zippedFiles(exportFiles), ctx);
    const without = full.withoutTasks!;
    expect(without.tasks).toEqual([]);
    expect(without.projects).toEqual([]);
    expect(without.notes.map((n) => n.title).sort()).toEqual(["Home", "Plans", "Reading", "Tasks", "Write report"]);
    expect(without.notes.find((n) => n.title === "Tasks")!.key).toBe(full.tasks[0]!.heldIn);
    expect(without.notices[0]).toEqual({ what: "task databases", reason: "kept as tables, their rows’ pages as notes: tasks are left out", count: 1 });
    expect(without.tasksLeftOut?.fingerprint).toMatch(/^[0-9a-f]{14}$/);
  });

  it("skips what it can't read and refuses an export without pages", async () => {
    const b = await readNotion([unreadableFile("db.csv"), unreadableFile("page.md")], { ...ctx, tasks: true });
    expect(b.skipped).toEqual([
      { what: "databases", reason: "couldn’t be read from the file", count: 1 },
      { what: "pages", reason: "couldn’t be read from the file", count: 1 },
    ]);
    await expect(readNotion(await zippedFiles({ "a.png": "x" }), { ...ctx, tasks: true })).rejects.toThrow(
      "There are no Notion pages in this. Export as “Markdown & CSV” and choose the ZIP.",
    );
  });
});
