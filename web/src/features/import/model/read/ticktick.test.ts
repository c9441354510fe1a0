import { describe, expect, it } from "vitest";
import { csvOf, zippedFiles } from "../../testing/sampleFiles";
import type { ImportBundle } from "../bundle";
import { readImportSource } from "./source";
import { readTickTick } from "./ticktick";

const HEADER = ["Folder Name", "List Name", "Title", "Kind", "Tags", "Content", "Is Check list", "Start Date", "Due Date", "Reminder", "Repeat", "Priority", "Status", "Created Time", "Completed Time", "Order", "Timezone", "Is All Day", "Is Floating", "Column Name", "Column Order", "View Mode", "taskId", "parentId"];
type Row = Partial<Record<(typeof HEADER)[number], string>>;
const backup = (...list: Row[]) =>
  csvOf([["Date: 2026-05-06+0000"], ["Version: 7.1"], ["Status: ", "0 Normal", "1 Completed", "2 Archived"], HEADER, ...list.map((r) => HEADER.map((h) => r[h] ?? ""))]);
const ctx = { today: "2026-05-06", tz: "Europe/Berlin", tasks: true };
const read = async (csv: string, tasks = true): Promise<ImportBundle> => readTickTick(await zippedFiles({ "backup.csv": csv }), { ...ctx, tasks });

describe("readTickTick", () => {
  it("reads lists, priorities, states, tags, sections and subtasks", async () => {
    const b = await read(
      backup(
        { "Folder Name": "Life", "List Name": "Home", Title: "Paint", Priority: "5", Status: "0", Tags: "diy,#big，#weekend", "Column Name": "Doing", "Column Order": "2", taskId: "t1" },
        { "List Name": "Home", Title: "Buy brush", Priority: "3", Status: "2", "Completed Time": "2026-05-01T10:00:00+0000", parentId: "t1", taskId: "t2" },
        { "Folder Name": "Life", "List Name": "Home", Title: "Plan", Priority: "1", "Column Name": "To do", "Column Order": "1", taskId: "t3" },
        { "List Name": "", Title: "", Content: "First line\nmore", Priority: "0", taskId: "t4" },
        { "List Name": "Home", Title: "", Content: "" },
      ),
    );
    expect(b.projects).toEqual([
      { key: "list:home", name: "Home", sections: [{ name: "To do", kind: "todo" }, { name: "Doing", kind: "doing" }] },
      { key: "list:inbox", name: "Inbox", sections: [], inbox: true },
    ]);
    expect(b.tasks.map((t) => [t.key, t.title, t.priority, t.done, t.parentKey, t.section])).toEqual([
      ["ticktick:t1", "Paint", 1, false, null, "Doing"],
      ["ticktick:t2", "Buy brush", 2, true, "ticktick:t1", "Doing"],
      ["ticktick:t3", "Plan", 3, false, null, "To do"],
      ["ticktick:t4", "First line", 4, false, null, null],
    ]);
    expect(b.tasks[0]!.description).toBe("Tags: #diy #big #weekend");
    expect(b.tasks[1]!.doneAt).toBe(Date.UTC(2026, 4, 1, 10));
    expect(b.tasks[3]!.description).toBe("First line\nmore");
    expect(b.skipped).toEqual([{ what: "empty rows", reason: "no title and no text", count: 1 }]);
    expect(b.notices).toEqual([{ what: "list folders", reason: "Hollyvane has no folders of projects: each list is a project of its own", count: 1 }]);
  });

  it("reads dates in the device's zone, all-day dates in the row's, and a span as a duration", async () => {
    const b = await read(
      backup(
        { Title: "span", "Start Date": "2026-05-07T07:00:00+0000", "Due Date": "2026-05-07T08:30:00+0000" },
        { Title: "allday", "Due Date": "2026-05-07T22:00:00+0000", "Is All Day": "true", Timezone: "America/New_York" },
        { Title: "start", "Start Date": "2026-05-01T07:00:00+0000", "Due Date": "2026-05-09T07:00:00+0000" },
        { Title: "only start", "Start Date": "2026-05-08" },
      ),
    );
    const by = Object.fromEntries(b.tasks.map((t) => [t.title, t]));
    expect(by.span).toMatchObject({ due: "2026-05-07", dueTime: "09:00", duration: 90, start: null });
    expect(by.allday).toMatchObject({ due: "2026-05-07", dueTime: null });
    expect(by.start).toMatchObject({ due: "2026-05-09", dueTime: "09:00", start: "2026-05-01", duration: null });
    expect(by["only start"]).toMatchObject({ due: "2026-05-08", dueTime: null });
  });

  it("reads RRULE repeats, keeping the ones routines can't hold", async () => {
    const b = await read(
      backup(
        { Title: "weekly", Repeat: "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO" },
        { Title: "odd", Repeat: "RRULE:FREQ=HOURLY;INTERVAL=2" },
        { Title: "done", Repeat: "RRULE:FREQ=DAILY", Status: "2" },
      ),
    );
    const by = Object.fromEntries(b.tasks.map((t) => [t.title, t]));
    expect(by.weekly).toMatchObject({ rule: { freq: "weekly", byday: ["MO"] }, due: "2026-05-06", repeatText: "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO" });
    expect(by.odd).toMatchObject({ rule: null, description: "Repeats in TickTick: RRULE:FREQ=HOURLY;INTERVAL=2" });
    expect(by.done).toMatchObject({ rule: null, description: "" });
    expect(b.notices).toEqual([{ what: "repeats", reason: "Hollyvane can’t repeat them that way: kept in the description", count: 1 }]);
  });

  it("turns checklist lines into subtasks and drops the repeat of a checklist", async () => {
    const b = await read(backup({ Title: "Pack", Kind: "CHECKLIST", Content: "For the trip\n▫Socks\n▪Passport\n- [x] Tickets\n* [ ] Charger", Repeat: "RRULE:FREQ=DAILY", taskId: "p" }));
    expect(b.tasks.map((t) => [t.key, t.title, t.done, t.parentKey])).toEqual([
      ["ticktick:p", "Pack", false, null],
      ["ticktick:p/item-1", "Socks", false, "ticktick:p"],
      ["ticktick:p/item-2", "Passport", true, "ticktick:p"],
      ["ticktick:p/item-3", "Tickets", true, "ticktick:p"],
      ["ticktick:p/item-4", "Charger", false, "ticktick:p"],
    ]);
    expect(b.tasks[0]).toMatchObject({ rule: null, description: "For the trip\n\nRepeats in TickTick: RRULE:FREQ=DAILY (imported once)." });
  });

  it("reads notes into list folders, and offers them without the tasks", async () => {
    const csv = backup({ "List Name": "Ideas", Title: "Garden", Kind: "NOTE", Content: "Roses", Tags: "green" }, { "List Name": "Ideas", Title: "Dig" });
    const full = await readImportSource("ticktick", await zippedFiles({ "b.csv": csv }), ctx);
    expect(full.notes).toEqual([{ key: "ticktick:" + full.notes[0]!.key.slice(9), title: "Garden", folderKey: "list:ideas", body: "Roses\n\nTags: #green", aliases: [] }]);
    expect(full.folders).toEqual([{ key: "list:ideas", name: "Ideas", parentKey: null }]);
    expect(full.tasks).toHaveLength(1);
    expect(full.withoutTasks?.tasks).toEqual([]);
    expect(full.withoutTasks?.projects).toEqual([]);
    expect(full.withoutTasks?.skipped).toEqual([{ what: "tasks", reason: "left out, as chosen (only the notes are imported)", count: 1 }]);
  });

  it("breaks a cycle of parents and still puts parents first", async () => {
    const b = await read(backup({ Title: "a", taskId: "a", parentId: "c" }, { Title: "b", taskId: "b", parentId: "a" }, { Title: "c", taskId: "c", parentId: "b" }));
    expect(b.tasks.map((t) => [t.title, t.parentKey])).toEqual([
      ["a", null],
      ["b", "ticktick:a"],
      ["c", "ticktick:b"],
    ]);
  });

  it.each([
    [{ "a.txt": "x" }, "There’s no CSV file in this. Choose the backup TickTick made (a .csv file)."],
    [{ "a.csv": "Title,Other\nx,y" }, "This doesn’t look like a TickTick backup: there’s no header with Title and List Name."],
  ])("refuses what isn't a backup", async (files, message) => {
    await expect(readTickTick(await zippedFiles(files), ctx)).rejects.toThrow(message);
  });
});
