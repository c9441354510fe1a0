// The palette's main page over the features' providers as the app lists them.
import { describe, expect, it, vi } from "vitest";
import { RecordEngine, offlineTransport } from "../../../core/data/engine";
import { DEVICE, MemoryStore } from "../../../core/data/testSupport";
import { createItems, mainItems, type PaletteContext, type PalettePorts } from "../../../features/palette";
import { arrange, itemScore } from "../../../features/palette/testing";
import { createProject, liveProjects, liveTasks } from "../../../features/tasks";
import { PALETTE_PROVIDERS } from "./paletteProviders";

async function setup() {
  const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
  const writes = [];
  for (let i = 0; i < 40; i++) writes.push({ type: "task", id: `t${i}`, fields: { title: `plan item ${i}`, project_id: null, priority: 4, done: i % 3 === 0, order: `a${i}` } });
  writes.push({ type: "task", id: "exact", fields: { title: "plan", project_id: null, priority: 4, done: true, order: "b" } });
  writes.push({ type: "note", id: "n1", fields: { title: "Project plan", folder_id: null, aliases: ["roadmap"], order: "a", created_at: 1 } });
  writes.push({ type: "note", id: "n2", fields: { title: "Groceries", folder_id: null, aliases: [], order: "b", created_at: 2 } });
  await engine.setMany(writes);
  const noop = () => undefined;
  const ports: PalettePorts = { adhd: false, ownerOnWeb: false, desktop: false, deviceKind: "web", sheetTaskId: null, appearance: null, newTask: noop, openSheet: noop };
  const context: PaletteContext = {
    engine, pathname: "/inbox", subject: null, ports,
    bodyOf: () => undefined, prefetchBodies: () => Promise.resolve(), navigate: noop, enterStep: noop,
  };
  return context;
}

const main = (context: PaletteContext, query: string, command: boolean) => mainItems(context, query, command, PALETTE_PROVIDERS);
const withPorts = (context: PaletteContext, ports: Partial<PalettePorts>): PaletteContext => ({ ...context, ports: { ...context.ports, ...ports } });

describe("the main page", () => {
  it("keeps the tasks ranking would keep: best score first, done tasks lowered, input order on ties", async () => {
    const context = await setup();
    const { items } = main(context, "plan", false);
    const tasks = arrange({ items, raw: "plan", mainPage: true, recents: [] }).find((s) => s.section === "Tasks")!;
    // Every open title scores the same prefix score; the exact title is done (−200) and drops below them.
    expect(tasks.items.map((i) => i.key)).toEqual(["task:t1", "task:t2", "task:t4", "task:t5", "task:t7", "task:t8"]);
  });

  it("finds a note through a typo and leaves out Create note for a title or an alias", async () => {
    const context = await setup();
    const note = main(context, "projetc", false).items.find((i) => i.key === "note:n1")!;
    expect(itemScore(note, "projetc")).toBe(156);
    const creates = (text: string) => createItems(context, text, PALETTE_PROVIDERS).map((i) => i.key);
    expect(creates("project plan")).not.toContain("create:note");
    expect(creates("ROADMAP")).not.toContain("create:note");
    expect(creates("roadmap 2")).toContain("create:note");
  });

  it("puts Create task first when quick add picks something out, else after Create note", async () => {
    const context = await setup();
    expect(createItems(context, "call the bank", PALETTE_PROVIDERS).map((i) => i.key)).toEqual(["create:note", "create:task"]);
    expect(createItems(context, "call the bank tomorrow p1", PALETTE_PROVIDERS).map((i) => i.key)).toEqual(["create:task", "create:note"]);
  });

  it("drops notes, tasks and projects in command mode", async () => {
    const context = await setup();
    const sections = new Set(main(context, "plan", true).items.map((i) => i.section));
    expect([...sections].sort()).toEqual(["Actions", "Go to", "Settings"]);
  });

  it("orders the actions: the frame's new task and note, the features' actions, then the frame's others", async () => {
    const context = await setup();
    const a = await createProject(context.engine, "Garden", "blue");
    const frame = withPorts({ ...context, pathname: `/project/${a}` }, { newNote: () => undefined, sendFeedback: () => undefined });
    const actions = main(frame, "", true).items.filter((i) => i.section === "Actions").map((i) => i.label);
    expect(actions).toEqual([
      "New task",
      "New note",
      "New project",
      "Import from other apps…",
      "Export work log…",
      "Set project colour…",
      "Archive project",
      "Keyboard shortcuts",
      "Send feedback…",
    ]);
  });

  it("offers the owner's Admin page only to the owner on the web, and ADHD pages only in ADHD mode", async () => {
    const context = await setup();
    const pages = (c: PaletteContext) => main(c, "", true).items.filter((i) => i.section === "Go to").map((i) => i.label);
    expect(pages(context)).not.toContain("Admin");
    expect(pages(context)).not.toContain("Focus");
    expect(pages(withPorts(context, { ownerOnWeb: true, adhd: true }))).toEqual(expect.arrayContaining(["Admin", "Focus", "Progress"]));
    expect(pages(withPorts(context, { desktop: true })).length).toBe(13);
  });
});

describe("the Task section", () => {
  it("shows the sheet's own complete key while the task is open there, else x, and drops Open task", async () => {
    const context = await setup();
    const keysOf = (c: PaletteContext) => Object.fromEntries(main(c, "", false).items.filter((i) => i.section === "Task").map((i) => [i.label, i.keys]));
    expect(keysOf({ ...context, subject: "t1" })).toMatchObject({ "Open task": "Enter", "Complete task": "x" });
    const inSheet = keysOf(withPorts({ ...context, subject: "t1" }, { sheetTaskId: "t1" }));
    expect(inSheet["Complete task"]).toBe("Mod+Enter");
    expect(inSheet).not.toHaveProperty("Open task");
    expect(main({ ...context, subject: "t1" }, "", false).headings).toEqual({ Task: "“plan item 1”" });
  });
});

describe("the colour step", () => {
  it("lists the ten project colours for the page's project, marking the current one and same-colour projects", async () => {
    const context = await setup();
    const a = await createProject(context.engine, "Garden", "blue");
    await createProject(context.engine, "Taxes", "teal");
    const colour = PALETTE_PROVIDERS.find((p) => p.steps?.colour)!.steps!.colour!;
    const items = colour.items({ ...context, pathname: `/board/${a}` }, "", null);
    expect(items).toHaveLength(10);
    expect(items.find((i) => i.hint === "Current")?.key).toBe("color:blue");
    expect(items.find((i) => i.key === "color:teal")?.detail).toBe("Same colour as Taxes");
    items.find((i) => i.key === "color:teal")!.run();
    await vi.waitFor(() => expect(liveProjects(context.engine).find((p) => p.id === a)?.colour.key).toBe("teal"));
    expect(colour.items(context, "", null)).toEqual([]);
    const labels = main({ ...context, pathname: `/project/${a}` }, "colour", true).items.map((i) => i.label);
    expect(labels).toContain("Set project colour…");
  });
});

describe("an address that cannot be decoded", () => {
  it.each(["/board/100%", "/board/%", "/project/%E0%A4%A", "/notes/%E0%A4%A"])("%s names no project or note: the palette still opens", async (pathname) => {
    const context = await setup();
    const keys = main({ ...context, pathname }, "", true).items.map((i) => i.key);
    expect(keys).toContain("action:new-task");
    expect(keys.filter((k) => /^action:(colour|archive|unarchive|note-|worklog-)/.test(k))).toEqual([]);
    const colour = PALETTE_PROVIDERS.find((p) => p.steps?.colour)!.steps!.colour!;
    expect(colour.items({ ...context, pathname }, "", null)).toEqual([]);
  });
});

describe("typed names every object inherits", () => {
  it.each(["constructor", "__proto__", "toString", "hasOwnProperty", "valueOf"])("“water plants every %s” is a task with that title", async (word) => {
    const context = await setup();
    const text = `water plants every ${word}`;
    const task = createItems(context, text, PALETTE_PROVIDERS).find((i) => i.key === "create:task")!;
    expect(task.label).toBe(`Create task “${text}”`);
    expect(task.detail).toBe("Inbox");
    task.run();
    await vi.waitFor(() => expect(liveTasks(context.engine).find((t) => t.title === text)).toMatchObject({ title: text, due: null, projectId: null }));
  });
});
