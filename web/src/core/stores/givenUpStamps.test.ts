// A stamp the service refused as too far ahead is taken back by the device;
// the browser's replica must then let the smaller stamps replace it, also
// when the save of the re-stamped cell has to be tried again.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Cell } from "../data/cell";
import { RecordEngine, offlineTransport } from "../data/engine";
import { ManualTime } from "../data/testSupport";
import { BrowserStore } from "./browserStore";

let n = 0;
const opened: BrowserStore[] = [];
function store(name: string): BrowserStore {
  const s = new BrowserStore(name);
  opened.push(s);
  return s;
}
afterEach(() => {
  for (const s of opened.splice(0)) s.close();
  vi.restoreAllMocks();
});

/** A browser store whose next cell saves fail. */
class FailingStore extends BrowserStore {
  failures = 0;
  override async putCells(cells: readonly Cell[], givenUp?: Parameters<BrowserStore["putCells"]>[1]): Promise<void> {
    if (this.failures > 0) {
      this.failures--;
      throw new Error("busy");
    }
    return super.putCells(cells, givenUp);
  }
}

describe("a stamp given up after the service refused it", () => {
  it("is replaced by the next save of the field when the re-stamp's own save failed", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const name = `hollyvane@given-up-${++n}`;
    const replica = new FailingStore(name);
    opened.push(replica);
    const time = new ManualTime();
    time.advance(700_000);
    const engine = await RecordEngine.open(replica, offlineTransport, "page-a", time.now);
    await engine.set("task", "t", { title: "Ahead" });
    const far = engine.cellOf("task", "t", "title")!;

    // The clock is pulled back; the refused cell gets a smaller stamp, whose save fails.
    time.advance(-700_000);
    engine.clock.sync(time.now(), time.now(), time.now());
    const restamped = { ...far, h: engine.clock.now() };
    engine.giveUpStamps([far]);
    engine.applyCells([restamped]);
    replica.failures = 1;
    await expect(engine.saveCells([restamped])).rejects.toThrow("busy");

    await engine.set("task", "t", { title: "Later" });
    expect(engine.cellOf("task", "t", "title")!.h < far.h).toBe(true);
    const reloaded = await RecordEngine.open(store(name), offlineTransport, "page-b", time.now);
    expect(reloaded.cellOf("task", "t", "title")).toMatchObject({ v: "Later", h: engine.cellOf("task", "t", "title")!.h, dirty: 1 });
  });
});
