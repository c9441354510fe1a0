// @vitest-environment jsdom
// The sweep of fresh notes left by earlier visits, as the ready state runs it.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DocSync } from "../../core/bodies/docSync";
import { MemoryDocStore } from "../../core/bodies/testing";
import { RecordEngine, offlineTransport } from "../../core/data/engine";
import { isLive } from "../../core/data/record";
import { DEVICE, MemoryStore } from "../../core/data/testSupport";
import { readList, startFreshNoteSweep, writeList } from "./freshNotes";
import { freshLockNames } from "./model/templates/freshNotes";

/** Web Locks as another tab's: `held` names the notes it holds open. */
function locksHeldElsewhere(held: string[]): void {
  const query = async () => ({ held: held.map((id) => ({ name: freshLockNames(id)[0], mode: "exclusive" as const })), pending: [] });
  vi.stubGlobal("navigator", { ...navigator, locks: { query, request: vi.fn() } });
}

beforeEach(() => {
  localStorage.clear();
});
afterEach(() => {
  vi.unstubAllGlobals();
});

async function notes() {
  const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
  for (const [id, title] of [
    ["untouched", "Untitled"],
    ["numbered", "Untitled 3"],
    ["in the address", "Untitled"],
    ["named", "Garden plan"],
    ["open elsewhere", "Untitled"],
  ]) {
    await engine.set("note", id!, { title, deleted_at: null });
  }
  const bodies = await DocSync.open(new MemoryDocStore(), { syncDoc: () => Promise.reject(new TypeError("offline")) });
  writeList(["untouched", "numbered", "in the address", "named", "open elsewhere"]);
  const live = (id: string) => isLive(engine.get("note", id)!);
  return { engine, bodies, live };
}

describe("the sweep of fresh notes at start", () => {
  it("deletes untouched ones and unmarks the rest, sparing the note in the address and those open in another tab", async () => {
    locksHeldElsewhere(["open elsewhere"]);
    const { engine, bodies, live } = await notes();
    startFreshNoteSweep(engine, bodies, "in the address");
    await vi.waitFor(() => expect(readList()).toEqual(["in the address", "open elsewhere"]));
    await vi.waitFor(() => expect(live("numbered")).toBe(false));
    expect(live("untouched")).toBe(false);
    expect(live("in the address")).toBe(true);
    expect(live("named")).toBe(true);
    expect(live("open elsewhere")).toBe(true);
  });

  it("deletes nothing once stopped", async () => {
    locksHeldElsewhere([]);
    const { engine, bodies, live } = await notes();
    startFreshNoteSweep(engine, bodies, null)();
    await new Promise((ok) => setTimeout(ok, 50));
    expect(live("untouched")).toBe(true);
    expect(readList()).toHaveLength(5);
  });

  it("is left out without Web Locks, where another tab's open note cannot be told apart", async () => {
    vi.stubGlobal("navigator", { ...navigator, locks: undefined });
    const { engine, bodies, live } = await notes();
    startFreshNoteSweep(engine, bodies, null);
    await new Promise((ok) => setTimeout(ok, 50));
    expect(live("untouched")).toBe(true);
  });
});
