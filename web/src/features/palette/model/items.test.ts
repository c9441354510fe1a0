import { describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../core/data/testSupport";
import { arrange } from "./arrange";
import { mainItems, type PaletteEnv } from "./items";
import { itemScore } from "./ranking";

async function setup() {
  const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
  const writes = [];
  for (let i = 0; i < 40; i++) writes.push({ type: "task", id: `t${i}`, fields: { title: `plan item ${i}`, project_id: null, priority: 4, done: i % 3 === 0, order: `a${i}` } });
  writes.push({ type: "task", id: "exact", fields: { title: "plan", project_id: null, priority: 4, done: true, order: "b" } });
  writes.push({ type: "note", id: "n1", fields: { title: "Project plan", folder_id: null, aliases: ["roadmap"], order: "a", created_at: 1 } });
  writes.push({ type: "note", id: "n2", fields: { title: "Groceries", folder_id: null, aliases: [], order: "b", created_at: 2 } });
  await engine.setMany(writes);
  const noop = () => undefined;
  const env: PaletteEnv = {
    engine, pathname: "/inbox", adhd: false, ownerOnWeb: false, desktop: false, deviceKind: "web", subjectTaskId: null, sheetTaskId: null, appearance: null,
    bodyOf: () => undefined, navigate: noop, openTask: noop, newTask: noop, openSheet: noop, completeTask: noop, dueToday: noop, deleteTask: noop, archiveProject: noop, enterStep: noop,
  };
  return env;
}

describe("mainItems", () => {
  it("keeps the tasks ranking would keep: best score first, done tasks lowered, input order on ties", async () => {
    const env = await setup();
    const { items } = mainItems(env, "plan", false);
    const tasks = arrange({ items, raw: "plan", mainPage: true, recents: [] }).find((s) => s.section === "Tasks")!;
    // Every open title scores the same prefix score; the exact title is done (−200) and drops below them.
    expect(tasks.items.map((i) => i.key)).toEqual(["task:t1", "task:t2", "task:t4", "task:t5", "task:t7", "task:t8"]);
  });

  it("finds a note through a typo and leaves out Create note for a title or an alias", async () => {
    const env = await setup();
    const typo = mainItems(env, "projetc", false);
    const note = typo.items.find((i) => i.key === "note:n1")!;
    expect(itemScore(note, "projetc")).toBe(156);
    expect(typo.namesNote("project plan")).toBe(true);
    expect(typo.namesNote("ROADMAP")).toBe(true);
    expect(typo.namesNote("roadmap 2")).toBe(false);
  });

  it("drops notes, tasks and projects in command mode", async () => {
    const env = await setup();
    const sections = new Set(mainItems(env, "plan", true).items.map((i) => i.section));
    expect([...sections].sort()).toEqual(["Actions", "Go to", "Settings"]);
  });

  it("offers the owner's Admin page only to the owner on the web, and ADHD pages only in ADHD mode", async () => {
    const env = await setup();
    const pages = (e: PaletteEnv) => mainItems(e, "", true).items.filter((i) => i.section === "Go to").map((i) => i.label);
    expect(pages(env)).not.toContain("Admin");
    expect(pages(env)).not.toContain("Focus");
    expect(pages({ ...env, ownerOnWeb: true, adhd: true })).toEqual(expect.arrayContaining(["Admin", "Focus", "Progress"]));
    expect(pages({ ...env, desktop: true }).length).toBe(13);
  });
});

describe("the Task section", () => {
  it("shows the sheet's own complete key while the task is open there, else x, and drops Open task", async () => {
    const env = await setup();
    const keysOf = (e: PaletteEnv) => Object.fromEntries(mainItems(e, "", false).items.filter((i) => i.section === "Task").map((i) => [i.label, i.keys]));
    expect(keysOf({ ...env, subjectTaskId: "t1" })).toMatchObject({ "Open task": "Enter", "Complete task": "x" });
    const inSheet = keysOf({ ...env, subjectTaskId: "t1", sheetTaskId: "t1" });
    expect(inSheet["Complete task"]).toBe("Mod+Enter");
    expect(inSheet).not.toHaveProperty("Open task");
  });
});

describe("the colour step", () => {
  it("lists the ten project colours for the page's project, marking the current one and same-colour projects", async () => {
    const { stepItems } = await import("./steps");
    const env = await setup();
    const { createProject } = await import("../../tasks");
    const a = await createProject(env.engine, "Garden", "blue");
    await createProject(env.engine, "Taxes", "teal");
    const set: string[] = [];
    const actions = { move: () => undefined, priority: () => undefined, size: () => undefined, createProject: () => undefined, colour: (id: string, c: string) => void set.push(`${id}:${c}`) };
    const items = stepItems("colour", env.engine, null, "", actions, { pathname: `/board/${a}`, cvd: "standard" });
    expect(items).toHaveLength(10);
    expect(items.find((i) => i.hint === "Current")?.key).toBe("color:blue");
    expect(items.find((i) => i.key === "color:teal")?.detail).toBe("Same colour as Taxes");
    items.find((i) => i.key === "color:teal")!.run();
    expect(set).toEqual([`${a}:teal`]);
    expect(stepItems("colour", env.engine, null, "", actions, { pathname: "/inbox", cvd: "standard" })).toEqual([]);
    const main = mainItems({ ...env, pathname: `/project/${a}` }, "colour", true).items.map((i) => i.label);
    expect(main).toContain("Set project colour…");
  });
});

describe("an address that cannot be decoded", () => {
  it.each(["/board/100%", "/board/%", "/project/%E0%A4%A", "/notes/%E0%A4%A"])("%s names no project or note: the palette still opens", async (pathname) => {
    const { stepItems } = await import("./steps");
    const env = await setup();
    const keys = mainItems({ ...env, pathname }, "", true).items.map((i) => i.key);
    expect(keys).toContain("action:new-task");
    expect(keys.filter((k) => /^action:(colour|archive|unarchive|note-)/.test(k))).toEqual([]);
    const actions = { move: () => undefined, priority: () => undefined, size: () => undefined, createProject: () => undefined, colour: () => undefined };
    expect(stepItems("colour", env.engine, null, "", actions, { pathname, cvd: "standard" })).toEqual([]);
  });
});

describe("typed names every object inherits", () => {
  it.each(["constructor", "__proto__", "toString", "hasOwnProperty", "valueOf"])("“water plants every %s” is a task with that title", async (word) => {
    const { createItems } = await import("./steps");
    const env = await setup();
    const made: unknown[] = [];
    const text = `water plants every ${word}`;
    const items = createItems(env.engine, text, false, { createNote: () => undefined, createTask: (input, where) => void made.push([input, where]) });
    const task = items.find((i) => i.key === "create:task")!;
    expect(task.label).toBe(`Create task “${text}”`);
    expect(task.detail).toBe("Inbox");
    task.run();
    expect(made).toEqual([[{ title: text, due: null, dueTime: null, duration: null }, "Inbox"]]);
  });
});
