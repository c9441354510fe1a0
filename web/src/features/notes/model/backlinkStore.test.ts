import { describe, expect, it } from "vitest";
import { note } from "../testing/views";
import { backlinksOf } from "./backlinkStore";
import { LinkResolver } from "./links";
import type { NoteView } from "./views";

class Bodies {
  version = 0;
  reads = 0;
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
});
