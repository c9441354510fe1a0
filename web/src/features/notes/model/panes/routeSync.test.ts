import { describe, expect, it } from "vitest";
import { notePath, planAfterChange, planEntry, type RouteEntry } from "./routeSync";
import { show, split, setMode, type PaneLayout } from "./layout";
import { context, startLayout } from "./testing";

/** Two panes: p1 shows a, p2 (active) shows b. */
function twoPanes(): PaneLayout {
  const ctx = context();
  return split(startLayout(ctx, "a"), "p1", "right", "b", ctx)!.layout;
}

const entry = (noteId: string | null, state: Record<string, unknown> | null = null): RouteEntry => ({ noteId, state, key: "k" });

describe("a new history entry", () => {
  it.each([
    { why: "a named pane", e: entry("c", { pane: "p1" }), pane: "p1", replaced: false },
    { why: "the pane showing the note", e: entry("a"), pane: "p1", replaced: true },
    { why: "the active pane for another note", e: entry("c"), pane: "p2", replaced: true },
    { why: "the active pane for a pane that is gone", e: entry("c", { pane: "p9" }), pane: "p2", replaced: true },
  ])("shows its note in $why", ({ e, pane, replaced }) => {
    const plan = planEntry(twoPanes(), e, false);
    expect(plan).toMatchObject({ kind: "show", pane, noteId: e.noteId });
    expect(plan.kind === "show" && plan.replace !== null).toBe(replaced);
  });

  it("takes the intent once and removes it from the entry, keeping other fields", () => {
    const plan = planEntry(twoPanes(), { noteId: "c", state: { pane: "p1", focusTitle: true, from: "palette" }, key: "k7" }, false);
    expect(plan).toMatchObject({
      kind: "show",
      intent: { key: "k7", focusTitle: true },
      replace: { path: "/notes/c", state: { pane: "p1", from: "palette" } },
    });
  });

  it("leaves reading view when the intent asks for the title or the body", () => {
    const layout = setMode(twoPanes(), "p1", "read");
    expect(planEntry(layout, entry("a", { pane: "p1", focusBody: true }), false)).toMatchObject({ leaveReading: true });
    expect(planEntry(layout, entry("a", { pane: "p1" }), false)).toMatchObject({ leaveReading: false });
  });

  it("on /notes clears a named pane, else names the active pane's note", () => {
    expect(planEntry(twoPanes(), entry(null, { pane: "p1" }), false)).toEqual({ kind: "clear", pane: "p1" });
    expect(planEntry(twoPanes(), entry(null), false)).toEqual({ kind: "replace", path: "/notes/b", state: { pane: "p2" } });
    const empty = startLayout(context());
    expect(planEntry(empty, entry(null), false)).toEqual({ kind: "replace", path: "/notes", state: { pane: "p1" } });
  });

  it("on a phone /notes is the list and changes nothing", () => {
    expect(planEntry(twoPanes(), entry(null, { pane: "p1" }), true)).toEqual({ kind: "none" });
  });
});

describe("after a layout change", () => {
  it("replaces the entry to name the active pane's note, and is quiet once it does", () => {
    let layout = twoPanes();
    let current = entry("b", { pane: "p2" });
    expect(planAfterChange(layout, current, false)).toBeNull();
    layout = show(layout, "p1", "a");
    const replacement = planAfterChange(layout, current, false)!;
    expect(replacement).toEqual({ path: "/notes/a", state: { pane: "p1" } });
    current = { noteId: "a", state: replacement.state, key: "k2" };
    expect(planAfterChange(layout, current, false)).toBeNull();
  });

  it("leaves a phone's list alone, and /notes with an empty active pane", () => {
    const layout = twoPanes();
    expect(planAfterChange(layout, entry(null), true)).toBeNull();
    const empty = startLayout(context());
    expect(planAfterChange(empty, entry(null), false)).toBeNull();
  });

  it("converges: applying its own replacements never asks again (no loop)", () => {
    let layout = twoPanes();
    let current = entry("zz");
    for (const change of [(l: PaneLayout) => show(l, "p1", "x"), (l: PaneLayout) => show(l, "p2", null)]) {
      layout = change(layout);
      for (let round = 0; round < 3; round++) {
        const next = planAfterChange(layout, current, false);
        if (!next) break;
        expect(round).toBe(0);
        current = { noteId: next.path === "/notes" ? null : decodeURIComponent(next.path.slice(7)), state: next.state, key: `r${round}` };
      }
    }
  });

  it("encodes ids in paths", () => {
    expect(notePath("a/b?c#d")).toBe("/notes/a%2Fb%3Fc%23d");
    expect(notePath(null)).toBe("/notes");
  });
});
