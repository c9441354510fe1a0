import { describe, expect, it } from "vitest";
import { closePanesShowing } from "./closeShowing";
import { createPaneStore } from "./store";
import { picture } from "./testing";

function twoPanes() {
  const store = createPaneStore({ storage: { key: () => "k", read: () => null, write: () => undefined }, isPhone: () => false, events: null, offerUndo: () => undefined });
  store.setAreaSize(1400, 900);
  const left = store.get().active;
  store.show(left, "plan");
  const right = store.split(left, "right", "gone")!;
  return { store, left, right };
}

describe("undoing a delete that closed panes", () => {
  it("puts the layout back when nothing changed it since", () => {
    const { store, right } = twoPanes();
    const before = picture(store.get().root);
    const visits: string[] = [];
    const closed = closePanesShowing(store, ["gone"], () => true, (id) => visits.push(id));
    expect(closed.shown).toBe("gone");
    expect(Object.keys(store.get().panes)).toHaveLength(1);
    closed.undo();
    expect(picture(store.get().root)).toBe(before);
    expect(store.get().panes[right]?.noteId).toBe("gone");
    expect(visits).toEqual([]);
  });

  it.each([
    ["another note was shown meanwhile", (s: ReturnType<typeof twoPanes>) => s.store.show(s.left, "other")],
    ["a pane was split meanwhile", (s: ReturnType<typeof twoPanes>) => void s.store.split(s.left, "down", null)],
  ])("keeps the later layout and goes to the note when %s", (_, change) => {
    const setup = twoPanes();
    const visits: string[] = [];
    const closed = closePanesShowing(setup.store, ["gone"], () => true, (id) => visits.push(id));
    change(setup);
    const later = setup.store.get();
    closed.undo();
    expect(setup.store.get()).toBe(later);
    expect(visits).toEqual(["gone"]);
  });

  it("goes to the note when the notes page is not shown, and does nothing when no pane showed one", () => {
    const { store } = twoPanes();
    const visits: string[] = [];
    closePanesShowing(store, ["gone"], () => false, (id) => visits.push(id)).undo();
    expect(visits).toEqual(["gone"]);
    const none = closePanesShowing(store, ["elsewhere"], () => true, (id) => visits.push(id));
    expect(none.shown).toBeNull();
    none.undo();
    expect(visits).toEqual(["gone"]);
  });
});
