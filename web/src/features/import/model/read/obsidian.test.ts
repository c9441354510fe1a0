import { describe, expect, it } from "vitest";
import { unreadableFile, zippedFiles } from "../../testing/sampleFiles";
import { openImportFiles } from "../archive/openFiles";
import { importFingerprint } from "../bundle";
import { readObsidian } from "./obsidian";
import { readImportSource } from "./source";

const ctx = { today: "2026-05-06", tz: "Europe/Berlin" };
const vault: Record<string, string | Uint8Array> = {
  "Vault/Home.md": [
    "---",
    "aliases: [Start, Home]",
    "tags: [a]",
    "note: ```odd```",
    "---",
    "# Home",
    "",
    "Links: [[Plans]], [[Plans#Goals|goals]], [[Ghost]], ![[Plans]], [[Plans#^b1]], ![[cat.png]], ![[lost.png]]",
    "- [ ] Call [[Ann|Ann Bee]] 📅 2025-03-04 ⏫",
    "\t- [x] Find number ✅ 2025-03-01",
    "  - [-] Old idea",
    "- [ ] Water 🔁 every week 📅 2026-05-08",
    "- [ ] Odd 🔁 every 2nd tuesday",
    "- [ ] 📅 2025-03-04",
    "```",
    "- [ ] Not a task",
    "```",
  ].join("\n"),
  "Vault/Plans.md": "# Goals\r\n\r\nGrow",
  "Vault/people/Bo.md": "\n# bo\n\nText {{import-task:x}}",
  "Vault/people/Ann.md": "---\n---\nAnn's page ![](../img/cat.png)",
  "Vault/people/deep/Plans.md": "Other plans",
  "Vault/img/cat.png": new Uint8Array([1, 2, 3]),
  "Vault/img/unused.jpg": new Uint8Array([4]),
  "Vault/Drawing.excalidraw.md": "x",
  "Vault/Board.canvas": "{}",
  "Vault/.obsidian/app.json": "{}",
  "Vault/.obsidian/plugins/x.js": "",
  "Vault/.trash/Old.md": "old",
};

describe("readObsidian", () => {
  it("reads notes, folders, links, embeds, front matter and task lines", async () => {
    const b = await readObsidian(await zippedFiles(vault), { ...ctx, tasks: true });
    expect(b.folders).toEqual([
      { key: "obsidian-folder:people", name: "people", parentKey: null },
      { key: "obsidian-folder:people/deep", name: "deep", parentKey: "obsidian-folder:people" },
    ]);
    expect(b.notes.map((n) => [n.key, n.title, n.folderKey, n.aliases])).toEqual([
      ["obsidian:Home.md", "Home", null, ["Start"]],
      ["obsidian:Plans.md", "Plans", null, []],
      ["obsidian:people/Ann.md", "Ann", "obsidian-folder:people", []],
      ["obsidian:people/Bo.md", "Bo", "obsidian-folder:people", []],
      ["obsidian:people/deep/Plans.md", "Plans", "obsidian-folder:people/deep", []],
    ]);
    const [home, plans, ann, bo] = b.notes;
    expect(bo!.body).toBe("Text {\\{import-task:x}}");
    const keys = b.tasks.map((t) => t.key);
    expect(home!.body).toBe(
      [
        "````yaml",
        "aliases: [Start, Home]",
        "tags: [a]",
        "note: ```odd```",
        "````",
        "",
        "Links: [[import-note:obsidian%3APlans.md]], [[import-note:obsidian%3APlans.md#Goals|goals]], [[Ghost]], [[import-note:obsidian%3APlans.md]], [[import-note:obsidian%3APlans.md]], ![cat.png](import-file:img%2Fcat.png), ![[lost.png]]",
        ...keys.slice(0, 1).map((k) => `- {{import-task:${encodeURIComponent(k)}}}`),
        `\t- {{import-task:${encodeURIComponent(keys[1]!)}}}`,
        `  - {{import-task:${encodeURIComponent(keys[2]!)}}}`,
        `- {{import-task:${encodeURIComponent(keys[3]!)}}}`,
        `- {{import-task:${encodeURIComponent(keys[4]!)}}}`,
        "- [ ] 📅 2025-03-04",
        "```",
        "- [ ] Not a task",
        "```",
      ].join("\n"),
    );
    expect(plans!.body).toBe("# Goals\n\nGrow");
    expect(ann!.body).toBe("Ann's page ![cat.png](import-file:img%2Fcat.png)");

    expect(b.projects).toEqual([{ key: "vault", name: "Obsidian tasks", sections: [], synthetic: true }]);
    expect(b.tasks.map((t) => [t.title, t.parentKey === null ? null : b.tasks.findIndex((p) => p.key === t.parentKey), t.done, t.due, t.priority])).toEqual([
      ["Call Ann Bee", null, false, "2025-03-04", 2],
      ["Find number", 0, true, null, 4],
      ["Old idea", 0, true, null, 4],
      ["Water", null, false, "2026-05-08", 4],
      ["Odd", null, false, null, 4],
    ]);
    expect(b.tasks.every((t) => t.noteKey === "obsidian:Home.md" && t.heldIn === "obsidian:Home.md" && t.projectKey === "vault" && t.rule === null)).toBe(true);
    expect(b.tasks[1]!.doneAt).toBe(Date.UTC(2025, 2, 1, 11));
    expect(b.tasks[2]!.description).toBe("Cancelled in Obsidian.");
    expect(b.tasks[3]!.description).toBe("Repeats in Obsidian: every week");
    expect(b.tasks[4]!.description).toBe("Repeats in Obsidian: every 2nd tuesday (not a repeat Hollyvane knows)");
    expect(b.files.map((f) => [f.path, f.name, f.size])).toEqual([["img/cat.png", "cat.png", 3]]);
    expect(b.skipped).toEqual([
      { what: "notes in .trash", reason: "deleted in Obsidian", count: 1 },
      { what: "canvases", reason: "Hollyvane has no canvas", count: 1 },
      { what: "Excalidraw drawings", reason: "Hollyvane notes are text", count: 1 },
      { what: "vault settings and plugins (.obsidian)", reason: "Hollyvane has its own settings", count: 1 },
      { what: "files not embedded in any note", reason: "Hollyvane keeps files inside notes", count: 1 },
    ]);
    expect(b.notices).toEqual([
      { what: "notes that share a name with another", reason: "links to that name go to the one nearest the top of the vault, as in Obsidian", count: 2 },
      { what: "cancelled tasks", reason: "imported as done", count: 1 },
      { what: "repeating tasks", reason: "imported once, with the repeat kept in the description (tasks in notes aren’t routines)", count: 2 },
      { what: "links and embeds to files that aren’t in the vault", reason: "kept as text", count: 1 },
      { what: "embedded notes (![[Note]])", reason: "kept as links: Hollyvane doesn’t show one note inside another", count: 1 },
      { what: "links to blocks (#^id)", reason: "they link to the note instead", count: 1 },
    ]);
  });

  it("keeps task lines as text when tasks are left out", async () => {
    const full = await readImportSource("obsidian", await zippedFiles(vault), ctx);
    const without = full.withoutTasks!;
    expect(without.tasks).toEqual([]);
    expect(without.projects).toEqual([]);
    expect(without.notes[0]!.body).toContain("- [ ] Call [[import-note:obsidian%3Apeople%2FAnn.md|Ann Bee]] 📅 2025-03-04 ⏫");
    expect(without.notices).toContainEqual({ what: "task lines", reason: "kept in their notes as written: tasks are left out", count: 5 });
    expect(without.tasksLeftOut).toEqual({ fingerprint: importFingerprint(full) });
  });

  it("reads a zipped vault the same as its folder chosen directly", async () => {
    const folder = Object.entries(vault).map(([path, data]) => ({ name: path.slice(path.lastIndexOf("/") + 1), relativePath: path, blob: new Blob([data as BlobPart]) }));
    const fromFolder = await readImportSource("obsidian", await openImportFiles(folder), ctx);
    const fromZip = await readImportSource("obsidian", await zippedFiles(vault), ctx);
    expect(importFingerprint(fromFolder)).toBe(importFingerprint(fromZip));
    expect(fromFolder.notes).toEqual(fromZip.notes);
  });

  it("lists entries whose place climbs out of the vault, or stays put, as unreadable; hidden ones go unsaid", async () => {
    const files = { "Home.md": "Hi", "../Escape.md": "x", "a/../../Up.png": "y", "a/./Here.md": "z", ".git/HEAD.md": "h" };
    const b = await readObsidian(await zippedFiles(files), { ...ctx, tasks: true });
    expect(b.notes.map((n) => n.key)).toEqual(["obsidian:Home.md"]);
    expect(b.skipped).toEqual([
      { what: "notes", reason: "couldn’t be read from the file", count: 2 },
      { what: "files", reason: "couldn’t be read from the file", count: 1 },
    ]);
  });

  it("skips unreadable notes and refuses a vault without notes", async () => {
    const b = await readObsidian([unreadableFile("a.md"), unreadableFile("b.md")], { ...ctx, tasks: true });
    expect(b.skipped).toEqual([{ what: "notes", reason: "couldn’t be read from the file", count: 2 }]);
    await expect(readObsidian(await zippedFiles({ "v/a.png": "x", "v/.obsidian/x.md": "y" }), { ...ctx, tasks: true })).rejects.toThrow(
      "There are no Markdown notes in this. Choose the vault’s folder, or a ZIP of it.",
    );
  });
});
