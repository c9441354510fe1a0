import { describe, expect, it } from "vitest";
import { note } from "../testing/views";
import { backlinksOf, settleBacklinks } from "./backlinkStore";
import { LinkResolver } from "./links";
import type { NoteView } from "./views";

class Bodies {
  version = 0;
  reads = 0;
  readonly readIds: string[] = [];
  readonly texts = new Map<string, string>();
  set(id: string, text: string) {
    this.texts.set(id, text);
    this.version++;
  }
  knownIds() {
    return this.texts.keys();
  }
  text(id: string) {
    this.reads++;
    this.readIds.push(id);
    return this.texts.get(id);
  }
}

function snapshot(notes: NoteView[]) {
  const byId = new Map(notes.map((n) => [n.id, n]));
  return { notes, resolve: LinkResolver(notes), note: (id: string) => byId.get(id) };
}

describe("backlinks kept per body store", () => {
  it("returns the same list while nothing changed, and reads no text while the store's version stays", () => {
    const data = snapshot([note("plan", { title: "Plan" }), note("a", { title: "A" }), note("b", { title: "B" })]);
    const bodies = new Bodies();
    bodies.set("a", "See [[Plan]] soon");
    bodies.set("b", "Nothing here");
    const first = backlinksOf(bodies, data, "plan");
    expect(first.map((l) => [l.note.id, l.snippet, l.count])).toEqual([["a", "See [[Plan]] soon", 1]]);
    const reads = bodies.reads;
    expect(backlinksOf(bodies, data, "plan")).toBe(first);
    expect(bodies.reads).toBe(reads);

    // Typing in a note that does not touch the link keeps the list object.
    bodies.set("b", "Nothing here yet");
    expect(backlinksOf(bodies, data, "plan")).toBe(first);
    bodies.set("b", "Now [[plan]] and [[Plan]]");
    const second = backlinksOf(bodies, data, "plan");
    expect(second).not.toBe(first);
    expect(second.map((l) => [l.note.id, l.count])).toEqual([["a", 1], ["b", 2]]);
  });

  it("starts over when the resolver changes, so a renamed note loses its old links", () => {
    const bodies = new Bodies();
    bodies.set("a", "See [[Plan]]");
    expect(backlinksOf(bodies, snapshot([note("plan", { title: "Plan" }), note("a", { title: "A" })]), "plan")).toHaveLength(1);
    expect(backlinksOf(bodies, snapshot([note("plan", { title: "Roadmap" }), note("a", { title: "A" })]), "plan")).toEqual([]);
  });

  it("leaves the note being read as indexed while it is typed in, and catches it up for other notes and when idle", () => {
    const data = snapshot([note("plan", { title: "Plan" }), note("a", { title: "A" }), note("b", { title: "B" })]);
    const bodies = new Bodies();
    bodies.set("plan", "Links to [[A]]");
    bodies.set("b", "See [[Plan]]");
    expect(backlinksOf(bodies, data, "plan").map((l) => l.note.id)).toEqual(["b"]);
    expect(settleBacklinks(bodies)).toBe(true);
    expect(settleBacklinks(bodies)).toBe(false);

    // Typing in "plan" while its panel shows: its text is neither read nor parsed.
    bodies.readIds.length = 0;
    bodies.set("plan", "Links to [[A]] and [[B]]");
    expect(backlinksOf(bodies, data, "plan").map((l) => l.note.id)).toEqual(["b"]);
    expect(bodies.readIds).not.toContain("plan");

    // Another note's panel at the same version sees the typed links.
    expect(backlinksOf(bodies, data, "b").map((l) => l.note.id)).toEqual(["plan"]);
    bodies.set("plan", "Links to [[A]]");
    expect(backlinksOf(bodies, data, "plan").map((l) => l.note.id)).toEqual(["b"]);
    expect(backlinksOf(bodies, data, "a").map((l) => l.note.id)).toEqual(["plan"]);

    // Idle time catches "plan" up after the panel left it: "b" lost its backlink.
    bodies.set("plan", "Nothing now");
    backlinksOf(bodies, data, "plan");
    expect(settleBacklinks(bodies)).toBe(true);
    expect(backlinksOf(bodies, data, "plan").map((l) => l.note.id)).toEqual(["b"]);
    const reads = bodies.reads;
    expect(backlinksOf(bodies, data, "b")).toEqual([]);
    expect(backlinksOf(bodies, data, "a")).toEqual([]);
    expect(bodies.reads).toBe(reads);
  });
});
