import { afterEach, describe, expect, it, vi } from "vitest";
import { HttpError } from "../../../core/api/errors";
import type { PurgeItem } from "../../../core/api/service";
import { openTestEngine } from "../../tasks/testing/engine";
import { purgeFailureText, purgeItems, PurgeNotSent, UNREACHABLE_TEXT, UNSYNCED_TEXT } from "./purge";
import { REFUSAL_GAP_MS, watchRefusals } from "./refusals";

async function trashedEngine() {
  const engine = await openTestEngine();
  await engine.setMany([
    { type: "task", id: "a", fields: { title: "A", deleted_at: 1 } },
    { type: "note", id: "n", fields: { title: "N", deleted_at: 1 } },
  ]);
  return engine;
}

const clean = (engine: Awaited<ReturnType<typeof openTestEngine>>) => engine.markCleanInMemory(engine.dirtyCells());

describe("purgeItems", () => {
  afterEach(() => vi.restoreAllMocks());

  it("syncs, sends exactly the listed rows, then asks for another sync", async () => {
    const engine = await trashedEngine();
    const order: string[] = [];
    vi.spyOn(engine, "sync").mockImplementation(async () => {
      order.push("sync");
      clean(engine);
    });
    vi.spyOn(engine, "requestSync").mockImplementation(() => order.push("again"));
    const items: PurgeItem[] = [{ type: "task", id: "a" }];
    const purgeTrash = vi.fn(async (sent: readonly PurgeItem[] | "expired") => {
      order.push("purge");
      return sent === "expired" ? [] : [...sent];
    });
    expect(await purgeItems(engine, items, { purgeTrash })).toEqual(items);
    expect(purgeTrash).toHaveBeenCalledWith(items);
    expect(order).toEqual(["sync", "purge", "again"]);
  });

  it.each([
    ["the sync before it fails", true, UNREACHABLE_TEXT],
    ["a target's deletion is still unsynced", false, UNSYNCED_TEXT],
  ])("sends nothing when %s", async (_name, syncFails, text) => {
    const engine = await trashedEngine();
    vi.spyOn(engine, "sync").mockImplementation(async () => {
      if (syncFails) throw new TypeError("Failed to fetch");
      // The push left the note's stamp behind (held, or refused for now).
    });
    const purgeTrash = vi.fn(async () => []);
    const error = await purgeItems(engine, [{ type: "note", id: "n" }], { purgeTrash }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(PurgeNotSent);
    expect(purgeFailureText(error)).toBe(text);
    expect(purgeTrash).not.toHaveBeenCalled();
  });

  it.each([
    [new HttpError(400, "Bad Request", { error: "items must be a list" }), "items must be a list"],
    [new HttpError(503, "Service Unavailable", null), UNREACHABLE_TEXT],
    [new TypeError("Failed to fetch"), UNREACHABLE_TEXT],
  ])("a failed call reads %s", (error, text) => {
    expect(purgeFailureText(error)).toBe(text);
  });
});

describe("refusals of writes to purged records", () => {
  it("shows the notice at most once every 3 s and stops on removal", async () => {
    const engine = await openTestEngine();
    let now = 1000;
    const shown: string[] = [];
    const stop = watchRefusals(engine, (n) => shown.push(n.title), () => now);
    engine.onRefused?.("task", "a");
    now += REFUSAL_GAP_MS - 1;
    engine.onRefused?.("task", "a");
    now += 1;
    engine.onRefused?.("task", "b");
    expect(shown).toEqual(["This was deleted forever", "This was deleted forever"]);
    stop();
    expect(engine.onRefused).toBeNull();
  });
});
