// One small export per source, as files a user would pick in the import
// dialog, with what the wizard says of each: the preview's "Read …" line and
// the target step's "Will add:" line. Built in Node (the ZIPs over zlib).
import type { ImportSourceId } from "../model/bundle";
import { csvOf } from "./sampleFiles";
import { writeSampleZip } from "./zipWriter";

export interface WizardSample {
  source: ImportSourceId;
  /** The source's name on its button and in the wizard's texts. */
  name: string;
  file: { name: string; bytes: Uint8Array };
  read: string;
  willAdd: string;
}

const zip = (files: Record<string, string | Uint8Array>): Uint8Array =>
  writeSampleZip([...Object.entries(files).map(([name, data]) => ({ name, data, deflate: true })), { name: "__MACOSX/._junk", data: "junk" }]);
const utf8 = (text: string) => new TextEncoder().encode(text);

const TICKTICK_HEADER = ["Folder Name", "List Name", "Title", "Kind", "Tags", "Content", "Is Check list", "Start Date", "Due Date", "Repeat", "Priority", "Status", "Created Time", "Completed Time", "Timezone", "Is All Day", "Column Name", "Column Order", "taskId", "parentId"];
const tickTickRow = (cells: Partial<Record<(typeof TICKTICK_HEADER)[number], string>>) => TICKTICK_HEADER.map((h) => cells[h] ?? "");
const tickTick = csvOf([
  ["Date: 2026-05-06+0000"],
  ["Version: 7.1"],
  TICKTICK_HEADER,
  tickTickRow({ "Folder Name": "Life", "List Name": "Home", Title: "Paint the fence", Priority: "5", Status: "0", "Column Name": "Doing", "Column Order": "1", taskId: "t1" }),
  tickTickRow({ "List Name": "Home", Title: "Buy a brush", Status: "2", "Completed Time": "2026-05-01T10:00:00+0000", taskId: "t2", parentId: "t1" }),
  tickTickRow({ "List Name": "Home", Title: "Pack", Kind: "CHECKLIST", Content: "For the trip\n▫Socks\n▪Passport", taskId: "t3" }),
  tickTickRow({ "List Name": "Home", Title: "Water the plants", Repeat: "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO", taskId: "t4" }),
  tickTickRow({ "List Name": "Home", Title: "Soup recipe", Kind: "NOTE", Content: "Leeks, potatoes", Tags: "food" }),
]);

const takeout = {
  kind: "tasks#taskLists",
  items: [
    {
      kind: "tasks#taskList",
      id: "L1",
      title: "Errands",
      items: [
        { id: "a", title: "Post office", notes: "Parcel for Bo", position: "00000000000000000000", due: "2026-05-07T00:00:00.000Z", status: "needsAction" },
        { id: "c", title: "Stamps", parent: "a", position: "00000000000000000001", status: "needsAction" },
        { id: "b", title: "Bank", position: "00000000000000000002", status: "completed", completed: "2026-05-01T12:30:00.000Z" },
        { id: "d", title: "Old", deleted: true, position: "00000000000000000003" },
      ],
    },
    { kind: "tasks#taskList", id: "L2", title: "My Tasks", items: [{ id: "e", title: "Call Ann", position: "0" }] },
  ],
};

const id = (d: string) => d.repeat(32);
const HOME = `Home ${id("1")}`;
const enc = (p: string) => p.split("/").map(encodeURIComponent).join("/");
const notion = {
  [`${HOME}.md`]: `# Home\n\nSee [Plans](${enc(`${HOME}/Plans ${id("2")}.md`)}) and ![a cat](${enc(`${HOME}/cat ${id("6")}.png`)}).`,
  [`${HOME}/Plans ${id("2")}.md`]: "# Plans\n\nGoals",
  [`${HOME}/cat ${id("6")}.png`]: new Uint8Array([137, 80, 78, 71]),
  [`${HOME}/Tasks ${id("3")}.csv`]: csvOf([["Name", "Status"], ["Write report", "In progress"]]),
  [`${HOME}/Tasks ${id("3")}_all.csv`]: csvOf([
    ["Name", "Status", "Due"],
    ["Write report", "In progress", "May 8, 2026"],
    ["Ship", "Done", ""],
  ]),
  [`${HOME}/Tasks ${id("3")}/Write report ${id("4")}.md`]: "# Write report\n\nStatus: In progress\n\nDraft first.",
  [`${HOME}/Reading ${id("5")}.csv`]: csvOf([["Name", "Notes"], ["Dune", "long"]]),
};

const vault = {
  "Vault/Home.md": "---\naliases: [Start]\n---\n# Home\n\nSee [[Ann]] and ![[cat.png]]\n- [ ] Call [[Ann]] 📅 2026-05-08 ⏫\n\t- [x] Find her number",
  "Vault/people/Ann.md": "Ann's page",
  "Vault/img/cat.png": new Uint8Array([1, 2, 3]),
  "Vault/.obsidian/app.json": "{}",
};

export const wizardSamples: WizardSample[] = [
  {
    source: "ticktick",
    name: "TickTick",
    file: { name: "ticktick-backup.csv", bytes: utf8(tickTick) },
    read: "Read ticktick-backup.csv: 6 tasks and 1 note.",
    willAdd: "Will add: 1 new project · 2 tasks · 3 subtasks · 1 routine · 1 note",
  },
  {
    source: "google-tasks",
    name: "Google Tasks",
    file: { name: "takeout.zip", bytes: zip({ "Takeout/Tasks/Tasks.json": JSON.stringify(takeout), "Takeout/archive_browser.json": "{}" }) },
    read: "Read takeout.zip: 4 tasks in 2 lists.",
    willAdd: "Will add: 2 new projects · 3 tasks · 1 subtask",
  },
  {
    source: "notion",
    name: "Notion",
    file: { name: "notion-export.zip", bytes: zip(notion) },
    read: "Read notion-export.zip: 2 tasks and 3 notes.",
    willAdd: "Will add: 1 new project · 2 tasks · 3 notes · 1 attachment",
  },
  {
    source: "obsidian",
    name: "Obsidian",
    file: { name: "Vault.zip", bytes: zip(vault) },
    read: "Read Vault.zip: 2 tasks and 2 notes.",
    willAdd: "Will add: 1 new project · 1 task · 1 subtask · 2 notes · 1 attachment",
  },
];
