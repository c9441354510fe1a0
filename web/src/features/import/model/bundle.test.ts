import { describe, expect, it } from "vitest";
import { addCount, importAliases, importFingerprint, newTask, type ImportBundle, type ImportCount } from "./bundle";

const bundle = (over: Partial<ImportBundle> = {}): ImportBundle => ({
  source: "obsidian",
  projects: [],
  tasks: [newTask({ key: "t1", title: "Call Ann" })],
  folders: [],
  notes: [{ key: "n1", title: "Plans", folderKey: null, body: "# Plans", aliases: [] }],
  files: [],
  skipped: [],
  notices: [],
  ...over,
});

describe("counts", () => {
  it("merges the same what and reason, and ignores nothing", () => {
    const list: ImportCount[] = [];
    addCount(list, "files", "not used", 2);
    addCount(list, "files", "not used");
    addCount(list, "files", "other reason");
    addCount(list, "rows", "x", 0);
    expect(list).toEqual([
      { what: "files", reason: "not used", count: 3 },
      { what: "files", reason: "other reason", count: 1 },
    ]);
  });
});

describe("importFingerprint", () => {
  it("is stable, and changes with what came in", () => {
    const a = importFingerprint(bundle());
    expect(a).toMatch(/^[0-9a-f]{14}$/);
    expect(importFingerprint(bundle())).toBe(a);
    expect(importFingerprint(bundle({ tasks: [newTask({ key: "t1", title: "Call Ann", done: true })] }))).not.toBe(a);
    expect(importFingerprint(bundle({ notes: [{ key: "n1", title: "Plans", folderKey: null, body: "# Plans!", aliases: [] }] }))).not.toBe(a);
  });

  it("of the tasks-left-out reading is the full reading's", () => {
    expect(importFingerprint(bundle({ tasks: [], tasksLeftOut: { fingerprint: "00000000000abc" } }))).toBe("00000000000abc");
  });
});

describe("importAliases", () => {
  it.each([
    ["---\naliases: [One, \"Two\", 'Three' ]\n---\nbody", ["One", "Two", "Three"]],
    ["---\nAlias: Solo\n---\n", ["Solo"]],
    ["---\naliases:\n  - First\n  - 'Second'\ntitle: x\n---\n", ["First", "Second"]],
    ["---\naliases: []\n---\n", []],
    ["no front matter\naliases: x", []],
    ["---\naliases: x\n", []],
  ])("%j", (text, expected) => {
    expect(importAliases(text)).toEqual(expected);
  });
});
