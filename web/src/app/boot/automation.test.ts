import { describe, expect, it } from "vitest";
import { AUTOMATION_GLOBAL, exposeForAutomation } from "./automation";
import { readyState } from "./testing/readyState";

describe("the automation hook", () => {
  it("exposes nothing unless a WebDriver session drives the page", async () => {
    const target: Record<string, unknown> = {};
    const stop = exposeForAutomation(await readyState("a"), target, () => false);
    expect(AUTOMATION_GLOBAL in target).toBe(false);
    stop();
    // The page's own check: a test runner is not a driven page.
    const stopPage = exposeForAutomation(await readyState("a"));
    expect(AUTOMATION_GLOBAL in globalThis).toBe(false);
    stopPage();
  });

  it("exposes the ready state while driven, and a stale ready state's end leaves the next one in place", async () => {
    const target: Record<string, unknown> = {};
    const first = await readyState("a");
    const stopFirst = exposeForAutomation(first, target, () => true);
    expect(target[AUTOMATION_GLOBAL]).toEqual({ engine: first.engine, attachments: null, bodies: first.bodies });

    const second = await readyState("a");
    const stopSecond = exposeForAutomation(second, target, () => true);
    stopFirst();
    expect((target[AUTOMATION_GLOBAL] as { engine: unknown }).engine).toBe(second.engine);
    stopSecond();
    expect(AUTOMATION_GLOBAL in target).toBe(false);
  });
});
