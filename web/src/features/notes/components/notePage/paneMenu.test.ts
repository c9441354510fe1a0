import { describe, expect, it } from "vitest";
import { isAction, type MenuItem } from "../../../../ui/menuItems";
import { createPaneStore } from "../../model/panes/store";
import { phonePaneMenuItems, phonePaneMenuLabel } from "./paneMenu";

function phoneStore() {
  const store = createPaneStore({ storage: { key: () => "k", read: () => null, write: () => undefined }, isPhone: () => true, events: null, offerUndo: () => undefined });
  store.show(store.get().active, "a");
  return store;
}

const labels = (items: MenuItem[]) => items.map((i) => (i === "separator" ? "—" : "heading" in i ? `# ${i.heading}` : `${i.label}${i.disabled ? " (off)" : ""}${i.detail && i.disabled ? `: ${i.detail}` : ""}`));
const titles: Record<string, string> = { a: "Alpha", b: "Beta" };
const input = (pane: string, copies: string[] = []) => ({ pane, defaultMode: "edit" as const, titleOf: (id: string) => titles[id] ?? null, openCopy: () => copies.push(pane) });

describe("the phone's pane menu", () => {
  it("with one pane offers the view, a copy and closing", () => {
    const store = phoneStore();
    expect(phonePaneMenuLabel(1)).toBe("View and panes");
    expect(labels(phonePaneMenuItems(store, input(store.get().active)))).toEqual(["# View", "Editing", "Source", "Reading", "—", "Open a copy in a new pane", "Close this pane"]);
  });

  it("with several panes lists them with their views, switches and closes others", () => {
    const store = phoneStore();
    const first = store.get().active;
    const second = store.split(first, "right", "b")!;
    store.setMode(second, "read");
    expect(phonePaneMenuLabel(2)).toBe("Panes (2)");
    const items = phonePaneMenuItems(store, input(second));
    expect(labels(items).slice(0, 4)).toEqual(["# Panes", "Alpha", "Beta · Reading", "—"]);
    expect(labels(items).slice(-2)).toEqual(["Close other panes", "Close this pane"]);
    const alpha = items.find((i) => isAction(i) && i.label === "Alpha");
    if (!alpha || !isAction(alpha)) throw new Error("no Alpha");
    alpha.onSelect?.();
    expect(store.get().active).toBe(first);
  });

  it("refuses a copy at four panes", () => {
    const store = phoneStore();
    let pane = store.get().active;
    for (let i = 0; i < 3; i++) pane = store.split(pane, "down", "a")!;
    const items = phonePaneMenuItems(store, input(pane));
    expect(labels(items)).toContain("Open a copy in a new pane (off): Up to 4 panes");
  });
});
