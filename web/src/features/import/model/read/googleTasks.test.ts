import { gzipSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { zippedFiles } from "../../testing/sampleFiles";
import { writeSampleTar } from "../../testing/zipWriter";
import { openImportFiles } from "../archive/openFiles";
import { readGoogleTasks } from "./googleTasks";

const ctx = { today: "2026-05-06", tz: "Europe/Berlin", tasks: true };
const takeout = {
  kind: "tasks#taskLists",
  items: [
    {
      kind: "tasks#taskList",
      id: "L1",
      title: "Errands",
      items: [
        { id: "c", title: "Child", parent: "a", position: "00000000000000000001", status: "needsAction" },
        { id: "a", title: "Post office", notes: "Parcel\r\nfor Bo", position: "00000000000000000000", due: "2026-05-07T00:00:00.000Z", status: "needsAction", links: [{ type: "email", link: "https://mail.example/1" }] },
        { id: "b", title: "", notes: "Bank\nsecond line", position: "00000000000000000002", status: "completed", completed: "2026-05-01T12:30:00.000Z" },
        { id: "d", title: "Old", deleted: true, position: "3" },
        { id: "e", title: " ", notes: "", position: "4" },
      ],
    },
    { kind: "tasks#taskList", id: "L2", title: "Errands", items: [{ id: "a", title: "Same id, other list", position: "0" }] },
    { kind: "tasks#taskList", id: "", title: "" },
  ],
};

describe("readGoogleTasks", () => {
  it("reads lists, order, subtasks, done tasks, notes and links", async () => {
    const b = await readGoogleTasks(await zippedFiles({ "Takeout/Tasks/Tasks.json": JSON.stringify(takeout), "Takeout/archive_browser.json": "{}" }), ctx);
    expect(b.projects).toEqual([
      { key: "list:L1", name: "Errands", sections: [] },
      { key: "list:L2", name: "Errands 2", sections: [] },
      { key: "list:my tasks", name: "My Tasks", sections: [] },
    ]);
    expect(b.tasks.map((t) => [t.key, t.title, t.parentKey, t.due, t.done])).toEqual([
      ["gtasks:a", "Post office", null, "2026-05-07", false],
      ["gtasks:c", "Child", "gtasks:a", null, false],
      ["gtasks:b", "Bank", null, null, true],
      ["gtasks:a~2", "Same id, other list", null, null, false],
    ]);
    expect(b.tasks[0]!.description).toBe("Parcel\nfor Bo\n\nLinks: https://mail.example/1");
    expect(b.tasks[2]!.doneAt).toBe(Date.UTC(2026, 4, 1, 12, 30));
    expect(b.skipped).toEqual([
      { what: "deleted tasks", reason: "they were in Google Tasks’ trash", count: 1 },
      { what: "empty tasks", reason: "no title and no notes", count: 1 },
    ]);
  });

  it("reads Tasks.json from a .tgz as from the ZIP", async () => {
    const tgz = gzipSync(writeSampleTar([{ name: "Takeout/Tasks/Tasks.json", data: JSON.stringify(takeout) }]));
    const files = await openImportFiles([{ name: "takeout.tgz", blob: new Blob([tgz as BlobPart]) }]);
    const zipped = await zippedFiles({ "Takeout/Tasks/Tasks.json": JSON.stringify(takeout) });
    expect(await readGoogleTasks(files, ctx)).toEqual(await readGoogleTasks(zipped, ctx));
  });

  it.each([
    [{ "a.txt": "x" }],
    [{ "Tasks.json": "{not json" }],
    [{ "Tasks.json": JSON.stringify({ kind: "other", items: [{ id: 1 }] }) }],
  ])("refuses an export without Tasks.json", async (files) => {
    await expect(readGoogleTasks(await zippedFiles(files), ctx)).rejects.toThrow(
      "There’s no Tasks.json from Google Takeout in this. Export Tasks from https://takeout.google.com and choose that file or its ZIP.",
    );
  });
});
