import { describe, expect, it } from "vitest";
import type { Project } from "../../../features/tasks";
import { PROJECT_COLOURS } from "../../../lib/theme/palettes";
import { seededRandom, testSeed } from "../../../lib/random";
import { keepUnchanged } from "./sidebarProjects";

const project = (id: string, over: Partial<Project> = {}): Project => ({
  id,
  name: `Project ${id}`,
  colour: PROJECT_COLOURS[0]!,
  order: id,
  archivedAt: null,
  calendarId: null,
  defaultPriority: null,
  notesFolderId: null,
  createdAt: 1,
  deletedAt: null,
  ...over,
});

describe("keepUnchanged", () => {
  const a = project("a");
  const b = project("b");
  const c = project("c");
  it.each<[string, Project[], Project[], ("old" | "new")[], boolean]>([
    ["all rebuilt, nothing changed", [a, b], [project("a"), project("b")], ["old", "old"], true],
    ["one renamed", [a, b], [project("a"), project("b", { name: "Renamed" })], ["old", "new"], false],
    ["one recoloured", [a, b], [project("a", { colour: PROJECT_COLOURS[1]! }), project("b")], ["new", "old"], false],
    ["reordered", [a, b], [project("b"), project("a")], ["old", "old"], false],
    ["one added", [a], [project("a"), project("c")], ["old", "new"], false],
    ["one gone", [a, b, c], [project("a"), project("c")], ["old", "old"], false],
    ["a folder set", [a], [project("a", { notesFolderId: "f" })], ["new"], false],
    ["from none", [], [project("a")], ["new"], false],
  ])("%s", (_name, previous, next, kept, sameList) => {
    const out = keepUnchanged(previous, next);
    expect(out.map((p) => p.id)).toEqual(next.map((p) => p.id));
    out.forEach((p, i) => {
      expect(p).toEqual(next[i]);
      const old = previous.find((q) => q.id === p.id);
      expect(p === old ? "old" : "new").toBe(kept[i]);
    });
    expect(out === previous).toBe(sameList);
  });

  it("always lists the new projects' values, whatever was shown before", () => {
    const seed = testSeed("sidebar projects kept unchanged");
    const rnd = seededRandom(seed);
    const names = ["One", "Two", "Three"];
    const make = () => {
      const ids = ["a", "b", "c", "d", "e", "f"].filter(() => rnd.random() < 0.7);
      for (let i = ids.length - 1; i > 0; i--) {
        const j = rnd.int(0, i);
        [ids[i], ids[j]] = [ids[j]!, ids[i]!];
      }
      return ids.map((id) =>
        project(id, { name: rnd.pick(names), colour: rnd.pick(PROJECT_COLOURS.slice(0, 2)), archivedAt: rnd.pick([null, 5]), defaultPriority: rnd.pick([null, 2]) }),
      );
    };
    let shown: readonly Project[] = [];
    for (let round = 0; round < 300; round++) {
      const next = make();
      const out = keepUnchanged(shown, next);
      expect(out, `seed ${seed}, round ${round}`).toEqual(next);
      for (const p of out) {
        const old = shown.find((q) => q.id === p.id);
        // An equal project keeps the object shown; a changed one never does.
        if (old) expect(p === old, `seed ${seed}, round ${round}, ${p.id}`).toBe(JSON.stringify(old) === JSON.stringify(p));
      }
      shown = out;
    }
  });
});
