import { describe, expect, it, vi } from "vitest";
import { workspaceCommands, type WorkspaceActions } from "./commands";
import { setMode, show, split, type PaneLayout } from "./layout";
import { context, startLayout } from "./testing";

const actions = (): WorkspaceActions => ({
  split: vi.fn(),
  goTo: vi.fn(),
  close: vi.fn(),
  closeOthers: vi.fn(),
  equalize: vi.fn(),
  grow: vi.fn(),
  setMode: vi.fn(),
  applyPreset: vi.fn(),
  setListHidden: vi.fn(),
});
const titles: Record<string, string> = { n1: "Plan", n2: "Log" };
const keys = (layout: PaneLayout, width = 1280, height = 800, phone = false) =>
  workspaceCommands(layout, { area: { width, height }, phone }, "edit", (id) => titles[id] ?? null, actions()).map((c) => `${c.key}=${c.label}${c.hint ? ` [${c.hint}]` : ""}${c.detail ? ` (${c.detail})` : ""}`);

describe("the workspace's palette commands", () => {
  const ctx = context();
  const one = startLayout(ctx, "n1");
  const two = setMode(split(one, one.active, "right", "n2", ctx)!.layout, one.active, "read");

  it("offers splits, views, the layouts that fit and the list with one pane", () => {
    expect(keys(one)).toEqual([
      "pane:split-right=Split right",
      "pane:split-down=Split down",
      "pane:mode:edit=View: Editing [Current]",
      "pane:mode:source=View: Source",
      "pane:mode:read=View: Reading",
      "pane:layout:one=Layout: One note [Current]",
      "pane:layout:two-columns=Layout: Two side by side",
      "pane:layout:two-rows=Layout: Two stacked",
      "pane:layout:three-columns=Layout: Three side by side",
      "pane:layout:main-side=Layout: One beside two stacked",
      "pane:layout:grid=Layout: Grid of four",
      "pane:list=Hide notes list",
    ]);
  });

  it("names each pane in reading order, with its view unless editing, once there are several", () => {
    const k = keys(two);
    expect(k.filter((c) => c.startsWith("pane:focus"))).toEqual(["pane:focus:1=Go to pane 1: Plan (Reading)", "pane:focus:2=Go to pane 2: Log [Current]"]);
    expect(k).toEqual(expect.arrayContaining(["pane:close=Close pane", "pane:close-others=Close other panes", "pane:equalize=Equal sizes", "pane:grow=Make pane bigger", "pane:shrink=Make pane smaller"]));
  });

  it("leaves out what does not fit or has nothing to act on", () => {
    // 600 px wide: no split right, and no three side by side.
    const narrow = keys(one, 600, 800);
    expect(narrow).not.toContain("pane:split-right=Split right");
    expect(narrow.some((c) => c.startsWith("pane:layout:three-columns"))).toBe(false);
    // An empty pane offers no split and no view.
    const empty = keys(show(one, one.active, null));
    expect(empty.some((c) => c.startsWith("pane:split") || c.startsWith("pane:mode"))).toBe(false);
  });

  it("on a phone offers a new pane and closing, but no sizes, layouts or list", () => {
    expect(keys(two, 375, 700, true)).toEqual([
      "pane:split-right=Open in new pane",
      "pane:focus:1=Go to pane 1: Plan (Reading)",
      "pane:focus:2=Go to pane 2: Log [Current]",
      "pane:close=Close this pane",
      "pane:close-others=Close other panes",
      "pane:mode:edit=View: Editing [Current]",
      "pane:mode:source=View: Source",
      "pane:mode:read=View: Reading",
    ]);
  });

  it("runs the chosen command on the active pane", () => {
    const a = actions();
    const commands = workspaceCommands(two, { area: { width: 1280, height: 800 }, phone: false }, "edit", () => null, a);
    commands.find((c) => c.key === "pane:shrink")!.run();
    commands.find((c) => c.key === "pane:focus:1")!.run();
    expect(a.grow).toHaveBeenCalledWith(two.active, -0.05);
    expect(a.goTo).toHaveBeenCalledWith(one.active);
  });
});
