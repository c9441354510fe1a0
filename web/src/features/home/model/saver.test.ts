import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_WIDGETS, moveWidget, withHiddenWidgets, type Widget } from "./layout";
import { LayoutSaver } from "./saver";

const game: Widget = { id: "p", type: "progress", x: 0, y: 20, w: 4, h: 6, config: { mode: "full" } };

function setup(initial: readonly Widget[] | null) {
  let stored: readonly Widget[] | null = initial;
  const writes: Widget[][] = [];
  const saver = new LayoutSaver({
    stored: () => stored,
    complete: (shown) => withHiddenWidgets(shown, stored ?? []),
    write: (list) => {
      writes.push(list);
      stored = list;
    },
  });
  return { saver, writes };
}

describe("layout saver", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("writes the default layout while nothing is stored, and skips an equal list once stored", () => {
    const { saver, writes } = setup(null);
    saver.save([...DEFAULT_WIDGETS]);
    saver.save([...DEFAULT_WIDGETS]);
    expect(writes).toHaveLength(1);
  });

  it("writes a burst once, 500 ms after its first call, with the latest list", () => {
    const { saver, writes } = setup([...DEFAULT_WIDGETS]);
    const a = moveWidget(DEFAULT_WIDGETS, "default-today", 6, 0);
    const b = moveWidget(DEFAULT_WIDGETS, "default-today", 0, 30);
    saver.saveSoon(a);
    vi.advanceTimersByTime(300);
    saver.saveSoon(b);
    vi.advanceTimersByTime(199);
    expect(writes).toHaveLength(0);
    vi.advanceTimersByTime(1);
    expect(writes).toEqual([b]);
    vi.advanceTimersByTime(2000);
    expect(writes).toHaveLength(1);
  });

  it("a save cancels the pending one; a flush writes what is pending", () => {
    const { saver, writes } = setup([...DEFAULT_WIDGETS]);
    const a = moveWidget(DEFAULT_WIDGETS, "default-today", 6, 0);
    saver.saveSoon(a);
    saver.save([...DEFAULT_WIDGETS]);
    vi.advanceTimersByTime(1000);
    expect(writes).toHaveLength(0);
    saver.saveSoon(a);
    saver.flush();
    expect(writes).toEqual([a]);
  });

  it("keeps hidden game widgets with every save", () => {
    const { saver, writes } = setup([...DEFAULT_WIDGETS, game]);
    saver.save(moveWidget(DEFAULT_WIDGETS, "default-note", 6, 0));
    expect(writes[0]!.map((w) => w.id)).toEqual([...DEFAULT_WIDGETS.map((w) => w.id), "p"]);
  });
});
