import { v4 as uuidv4 } from "uuid";
import { describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../data/engine";
import { MemoryStore } from "../data/testSupport";
import { AUTOMATION_GLOBAL, exposeForAutomation } from "./automation";
import type { ReadyState } from "./states";

async function ready(): Promise<ReadyState> {
  const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, uuidv4());
  return {
    state: "ready",
    me: null,
    engine,
    bodies: null,
    attachments: null,
    desktop: null,
    location: { account: "a", dbs: "scoped" },
    teardown: () => undefined,
  };
}

describe("the automation hook", () => {
  it("exposes nothing unless a WebDriver session drives the page", async () => {
    const target: Record<string, unknown> = {};
    const stop = exposeForAutomation(await ready(), target, () => false);
    expect(AUTOMATION_GLOBAL in target).toBe(false);
    stop();
    // The page's own check: a test runner is not a driven page.
    const stopPage = exposeForAutomation(await ready());
    expect(AUTOMATION_GLOBAL in globalThis).toBe(false);
    stopPage();
  });

  it("exposes the ready state while driven, and a stale ready state's end leaves the next one in place", async () => {
    const target: Record<string, unknown> = {};
    const first = await ready();
    const stopFirst = exposeForAutomation(first, target, () => true);
    expect(target[AUTOMATION_GLOBAL]).toEqual({ engine: first.engine, attachments: null });

    const second = await ready();
    const stopSecond = exposeForAutomation(second, target, () => true);
    stopFirst();
    expect((target[AUTOMATION_GLOBAL] as { engine: unknown }).engine).toBe(second.engine);
    stopSecond();
    expect(AUTOMATION_GLOBAL in target).toBe(false);
  });
});
