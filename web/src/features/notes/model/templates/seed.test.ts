import { describe, expect, it } from "vitest";
import type { MadeNote, SeedTemplateRequest } from "../../../../core/bodies/noteMaker";
import { changeSyncState } from "../../../../core/sync/state";
import { openTestEngine } from "../../../tasks/testing/engine";
import { createFolder } from "../create";
import { notesData } from "../data";
import { isSeeding, missingDefaults, seedDefaultTemplates, watchTemplateSeeding } from "./seed";

// The eight texts written out line by line ("" an empty line), apart from the code.
const EXPECTED: Record<string, [string, string[]]> = {
  "tpl-meeting-notes": ["Meeting notes", ["**When:** {{date}}, {{time}}", "**Project:** {{project}}", "**Attendees:**", "", "## Agenda", "-", "", "## Notes", "-", "", "## Decisions", "-", "", "## Action items", "- [ ] "]],
  "tpl-sprint-planning": ["Sprint planning", ["**Sprint:** {{sprint}} · planned {{date}}", "", "## Goal", "What does done look like, in one sentence?", "", "## Capacity", "- Days available:", "- Known interruptions:", "", "## Committed", "- [ ]", "", "## Stretch", "- [ ]", "", "## Risks", "- "]],
  "tpl-sprint-retro": ["Sprint retro", ["**Sprint:** {{sprint}} · {{date}}", "", "## What went well", "-", "", "## What didn't", "-", "", "## What we'll try next", "- [ ]", "", "## Thanks", "- "]],
  "tpl-one-on-one": ["1:1", ["**With:** {{title}} · {{date}}", "**Last time:** {{previous}}", "", "## Their topics", "-", "", "## My topics", "-", "", "## Feedback", "-", "", "## Follow-ups", "- [ ] "]],
  "tpl-weekly-review": ["Weekly review", ["**Week of {{date}}**", "", "## Wins", "-", "", "## What slipped, and why", "-", "", "## Clear the decks", "- [ ] Inbox empty", "- [ ] Next week's calendar checked", "- [ ] Every project has a next action", "", "## Top 3 for next week", "1.", "2.", "3. "]],
  "tpl-daily-journal": ["Daily journal", ["**{{date}}**", "", "## Today I want to", "- [ ]", "", "## Notes", "", "", "## Grateful for", "-", "", "## Energy", "Morning: · Afternoon: · Evening:"]],
  "tpl-workout-log": ["Workout log", ["**{{weekday}} · {{date}} · {{time}}**", "**Last time:** {{previous}}", "", "## Plan", "-", "", "## Done", "| Exercise | Sets × reps | Weight |", "| --- | --- | --- |", "|  |  |  |", "", "## How it felt", "Energy (1–5):", "Notes:"]],
  "tpl-project-brief": ["Project brief", ["**Project:** {{project}} · started {{date}}", "", "## Why", "What problem does this solve, and for whom?", "", "## Goal", "What does done look like?", "", "## Scope", "- In:", "- Out:", "", "## Milestones", "- [ ]", "", "## Risks and open questions", "- "]],
};

async function setup(options: { synced?: boolean } = {}) {
  const engine = await openTestEngine();
  if (options.synced !== false) changeSyncState(engine, { lastSyncedAt: 1 });
  const asked: { id: string; body: SeedTemplateRequest }[] = [];
  const revs: string[] = [];
  let fail: (id: string) => boolean = () => false;
  let gate: Promise<void> = Promise.resolve();
  const make = async (id: string, body: SeedTemplateRequest): Promise<MadeNote> => {
    asked.push({ id, body });
    await gate;
    if (fail(id)) throw new Error("refused");
    return { created: true, id, rev: 3 };
  };
  const bodies = { onRemoteRev: (id: string, rev: number) => void revs.push(`${id}@${rev}`) };
  return {
    engine,
    make,
    bodies,
    asked,
    revs,
    failWhen: (f: (id: string) => boolean) => void (fail = f),
    hold: () => {
      let open: () => void = () => undefined;
      gate = new Promise((resolve) => (open = resolve));
      return () => open();
    },
  };
}

describe("seeding the default templates", () => {
  it("asks for all eight with their exact texts, into a new Templates folder after the last top-level folder", async () => {
    const { engine, make, bodies, asked, revs } = await setup();
    await createFolder(engine, "Work", null, []);
    expect(await seedDefaultTemplates(engine, make, bodies)).toBe(8);
    const folder = engine.get("folder", "tpl-folder")!;
    expect(folder.fields).toMatchObject({ name: "Templates", parent_id: null, deleted_at: null });
    expect(notesData(engine).tree.folders.map((f) => f.folder.name)).toEqual(["Work", "Templates"]);
    const sent = Object.fromEntries(asked.map(({ id, body }) => [id, [body.title, body.text]]));
    expect(sent).toEqual(Object.fromEntries(Object.entries(EXPECTED).map(([id, [title, lines]]) => [id, [title, lines.join("\n")]])));
    for (const { body } of asked) expect(body).toMatchObject({ folder_id: "tpl-folder", order: "", is_template: true });
    expect(revs).toHaveLength(8);
  });

  it("does nothing before the first completed sync", async () => {
    const { engine, make, bodies, asked } = await setup({ synced: false });
    expect(await seedDefaultTemplates(engine, make, bodies)).toBe(0);
    expect(asked).toEqual([]);
    expect(engine.get("folder", "tpl-folder")).toBeUndefined();
  });

  it("counts a trashed default as present, and puts the rest at the top level when the folder is in the trash", async () => {
    const { engine, make, bodies, asked } = await setup();
    await engine.set("note", "tpl-meeting-notes", { title: "Meeting notes", deleted_at: 5 });
    await engine.set("folder", "tpl-folder", { name: "Templates", parent_id: null, order: "a0", deleted_at: 5 });
    expect(missingDefaults(engine)).toHaveLength(7);
    expect(await seedDefaultTemplates(engine, make, bodies)).toBe(7);
    expect(asked.map((a) => a.id)).not.toContain("tpl-meeting-notes");
    expect(new Set(asked.map((a) => a.body.folder_id))).toEqual(new Set([null]));
  });

  it("runs once at a time per engine: a second call joins the first", async () => {
    const { engine, make, bodies, asked, hold } = await setup();
    const open = hold();
    const first = seedDefaultTemplates(engine, make, bodies);
    const second = seedDefaultTemplates(engine, make, bodies);
    expect(second).toBe(first);
    expect(isSeeding(engine)).toBe(true);
    open();
    expect(await first).toBe(8);
    expect(isSeeding(engine)).toBe(false);
    expect(asked).toHaveLength(8);
  });

  it("skips a refused default and counts only what the service created", async () => {
    const { engine, make, bodies, asked, failWhen } = await setup();
    failWhen((id) => id === "tpl-sprint-retro");
    expect(await seedDefaultTemplates(engine, make, bodies)).toBe(7);
    expect(asked).toHaveLength(8);
  });

  it("starts when a sync completes with defaults missing, never from its own syncs", async () => {
    const { engine, make, bodies, asked, failWhen } = await setup({ synced: false });
    // A service that refuses every default: each completed sync from outside asks once more, no more.
    failWhen(() => true);
    let syncs = 0;
    engine.setSyncRunner(async () => {
      syncs++;
      changeSyncState(engine, { lastSyncedAt: 100 + syncs });
    });
    const settle = async () => {
      await new Promise((r) => setTimeout(r, 20));
      await expect.poll(() => isSeeding(engine)).toBe(false);
      await new Promise((r) => setTimeout(r, 20));
    };
    const stop = watchTemplateSeeding(engine, make, bodies);
    await settle();
    expect(asked).toEqual([]);
    changeSyncState(engine, { lastSyncedAt: 1 });
    await settle();
    const afterFirst = asked.length;
    expect(afterFirst % 8).toBe(0);
    expect(afterFirst).toBeGreaterThan(0);
    await settle();
    expect(asked).toHaveLength(afterFirst);
    changeSyncState(engine, { lastSyncedAt: 500 });
    await settle();
    expect(asked.length).toBeGreaterThan(afterFirst);
    const afterSecond = asked.length;
    stop();
    changeSyncState(engine, { lastSyncedAt: 600 });
    await settle();
    expect(asked).toHaveLength(afterSecond);
  });
});
