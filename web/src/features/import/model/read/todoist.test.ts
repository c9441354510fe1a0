import { describe, expect, it } from "vitest";
import { csvOf, zippedFiles } from "../../testing/sampleFiles";
import type { ImportBundle } from "../bundle";
import { readImportSource } from "./source";
import { readTodoist } from "./todoist";

const HEADER = ["TYPE", "CONTENT", "DESCRIPTION", "PRIORITY", "INDENT", "AUTHOR", "RESPONSIBLE", "DATE", "DATE_LANG", "TIMEZONE", "DURATION", "DURATION_UNIT", "DEADLINE", "DEADLINE_LANG"];
type Row = Partial<Record<(typeof HEADER)[number], string>>;
const rows = (...list: Row[]) => csvOf([HEADER, ...list.map((r) => HEADER.map((h) => r[h] ?? ""))]);
const ctx = { today: "2026-05-06", tz: "Europe/Berlin", tasks: true };

async function read(files: Record<string, string>): Promise<ImportBundle> {
  return readTodoist(await zippedFiles(files), ctx);
}

describe("readTodoist", () => {
  it("reads projects, sections, indented subtasks, priorities, labels and comments", async () => {
    const b = await read({
      "Inbox [2201].csv": rows({ TYPE: "task", CONTENT: "Call Ann @phone @work", PRIORITY: "4", DESCRIPTION: "About the flat" }, { TYPE: "note", CONTENT: 'See [[file {"file_name":"plan.pdf","file_type":"application/pdf"}]]' }),
      "Home.csv": rows(
        { TYPE: "note", CONTENT: "A project comment" },
        { TYPE: "task", CONTENT: "* Shopping", PRIORITY: "1", INDENT: "1", RESPONSIBLE: "Bo" },
        { TYPE: "task", CONTENT: "Milk", INDENT: "3" },
        { TYPE: "task", CONTENT: "Oat", INDENT: "3" },
        { TYPE: "section", CONTENT: "Later" },
        { TYPE: "section", CONTENT: "Later" },
        { TYPE: "task", CONTENT: "Paint", INDENT: "2" },
        { TYPE: "meta", CONTENT: "view_style=board" },
        { TYPE: "label", CONTENT: "x" },
      ),
      "notes.csv": csvOf([["a", "b"], ["1", "2"]]),
    });
    expect(b.projects).toEqual([
      { key: "p:home", name: "Home", sections: [{ name: "Later", kind: "todo" }] },
      { key: "p:inbox", name: "Inbox", sections: [], inbox: true },
    ]);
    const [shopping, milk, oat, paint, call] = b.tasks;
    expect(b.tasks.map((t) => [t.title, t.priority, t.section])).toEqual([
      ["Shopping", 4, null],
      ["Milk", 4, null],
      ["Oat", 4, null],
      ["Paint", 4, "Later"],
      ["Call Ann", 1, null],
    ]);
    expect(milk!.parentKey).toBe(shopping!.key);
    expect(oat!.parentKey).toBe(milk!.key);
    expect(paint!.parentKey).toBeNull();
    expect(call!.description).toBe("About the flat\n\nLabels: @phone @work\n\nComment: See (attached file “plan.pdf”, not imported)");
    expect(new Set(b.tasks.map((t) => t.key)).size).toBe(5);
    expect(b.skipped).toEqual([
      { what: "project comments", reason: "Hollyvane projects have no comments", count: 1 },
      { what: "assignees", reason: "Hollyvane tasks have no assignee", count: 1 },
      { what: "rows", reason: "unknown row type “label”", count: 1 },
      { what: "comment attachments", reason: "files stay on Todoist’s servers; their names are kept", count: 1 },
      { what: "files", reason: "not a Todoist CSV (no TYPE and CONTENT columns)", count: 1 },
    ]);
    expect(b.notices).toEqual([{ what: "tasks that can’t be completed in Todoist", reason: "imported as ordinary tasks", count: 1 }]);
  });

  it("reads dates, zones, repeats, deadlines and durations", async () => {
    const b = await read({
      "P.csv": rows(
        { TYPE: "task", CONTENT: "a", DATE: "Mar 4 2026 9:00 AM", TIMEZONE: "America/New_York" },
        { TYPE: "task", CONTENT: "b", DATE: "every monday", DATE_LANG: "en" },
        { TYPE: "task", CONTENT: "c", DATE: "every monday", DATE_LANG: "de" },
        { TYPE: "task", CONTENT: "d", DATE: "May 8 2026", DEADLINE: "May 10 2026", DURATION: "45", DURATION_UNIT: "minute" },
        { TYPE: "task", CONTENT: "e", DATE: "every day", DEADLINE: "jeden Tag", DEADLINE_LANG: "de", DURATION: "2", DURATION_UNIT: "day" },
        { TYPE: "task", CONTENT: "f", DATE: "every day", DEADLINE: "May 10 2026" },
        { TYPE: "task", CONTENT: "g", DATE: "tomorrow at 10:30" },
      ),
    });
    const by = Object.fromEntries(b.tasks.map((t) => [t.title, t]));
    expect([by.a!.due, by.a!.dueTime]).toEqual(["2026-03-04", "15:00"]);
    expect(by.b).toMatchObject({ due: "2026-05-11", rule: { freq: "weekly", byday: ["MO"] }, repeatText: "every monday", anchor: "due" });
    expect(by.c).toMatchObject({ due: null, rule: null, description: "Due in Todoist: every monday" });
    expect(by.d).toMatchObject({ due: "2026-05-10", start: "2026-05-08", duration: 45, description: "" });
    expect(by.e).toMatchObject({ due: "2026-05-06", rule: { freq: "daily" }, description: "Deadline in Todoist: jeden Tag\n\nDuration in Todoist: 2 day" });
    expect(by.f).toMatchObject({ due: "2026-05-10", rule: null, description: "Scheduled in Todoist: every day" });
    expect([by.g!.due, by.g!.dueTime]).toEqual(["2026-05-07", "10:30"]);
    expect(b.notices).toEqual([{ what: "due dates", reason: "Hollyvane couldn’t read them as dates or repeats: kept in the description", count: 1 }]);
  });

  it("imports a repeating parent once and drops a done task's repeat", async () => {
    const b = await read({
      "P.csv": rows({ TYPE: "task", CONTENT: "Water plants", DATE: "every day" }, { TYPE: "task", CONTENT: "Ficus", INDENT: "2" }),
    });
    expect(b.tasks[0]).toMatchObject({ rule: null, description: "Repeats in Todoist: every day (imported once)." });
    expect(b.notices[0]!.what).toBe("repeating tasks with subtasks");
  });

  it("reads one project's CSV chosen alone, the same as inside a ZIP", async () => {
    const csv = rows({ TYPE: "task", CONTENT: "Solo" });
    const zipped = await readImportSource("todoist", await zippedFiles({ "Work [9].csv": csv }), ctx);
    const file = { path: "Work [9].csv", size: csv.length, bytes: async () => new TextEncoder().encode(csv), text: async () => csv };
    const plain = await readImportSource("todoist", [file], ctx);
    expect(plain).toEqual(zipped);
    expect(plain.projects[0]!.name).toBe("Work");
  });

  it.each([
    [{ "readme.txt": "hi" }, "There are no Todoist CSV files in this. Choose the backup ZIP, or a project’s CSV export."],
    [{ "a.csv": "x,y\n1,2" }, "This doesn’t look like a Todoist export: its CSV files have no TYPE and CONTENT columns."],
  ])("refuses what isn't a Todoist export", async (files, message) => {
    await expect(read(files)).rejects.toThrow(message);
  });
});
