// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { RecordEngine, offlineTransport } from "../core/data/engine";
import { DEVICE, MemoryStore } from "../core/data/testSupport";
import { EngineContext, useEngine, useEngineRecords, useEngineValue } from "./engineContext";

describe("React bindings", () => {
  async function engine() {
    return RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
  }

  it("throws outside the engine context", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const A = () => (useEngine(), null);
    const B = () => (useEngineRecords(), null);
    expect(() => render(<A />)).toThrow("useEngine outside EngineContext");
    expect(() => render(<B />)).toThrow("useEngineRecords outside EngineContext");
    vi.restoreAllMocks();
  });

  it("with subscribe false, returns the engine without subscribing", async () => {
    const e = await engine();
    const subscribe = vi.spyOn(e, "subscribe");
    let got: RecordEngine | undefined;
    const A = () => ((got = useEngine(false)), null);
    render(
      <EngineContext.Provider value={e}>
        <A />
      </EngineContext.Provider>,
    );
    expect(got).toBe(e);
    expect(subscribe).not.toHaveBeenCalled();
  });

  it("re-renders record readers on record changes only, and full readers on any change", async () => {
    const e = await engine();
    let records = 0;
    let all = 0;
    const R = () => (useEngineRecords(), records++, null);
    const F = () => (useEngine(), all++, null);
    render(
      <EngineContext.Provider value={e}>
        <R />
        <F />
      </EngineContext.Provider>,
    );
    const [r0, a0] = [records, all];
    act(() => {
      // A notification without a record change, as after a sync state change.
      e.notify(false);
    });
    expect([records - r0, all - a0]).toEqual([0, 1]);
    await act(async () => {
      await e.set("task", "a", { title: "x" });
    });
    expect(records - r0).toBe(1);
  });

  it("re-renders a value reader only when its value changes", async () => {
    const e = await engine();
    const seen: (string | null)[] = [];
    const V = () => {
      const title = useEngineValue((en) => (en.get("task", "a")?.fields.title as string | undefined) ?? null);
      seen.push(title);
      return null;
    };
    render(
      <EngineContext.Provider value={e}>
        <V />
      </EngineContext.Provider>,
    );
    expect(seen).toEqual([null]);
    await act(async () => {
      await e.set("task", "b", { title: "other" });
    });
    expect(seen).toEqual([null]);
    await act(async () => {
      await e.set("task", "a", { title: "x" });
    });
    await act(async () => {
      await new Promise((r) => setTimeout(r, 300));
    });
    expect(seen).toEqual([null, "x"]);
    await act(async () => {
      await e.set("task", "a", { title: "y" });
      await new Promise((r) => setTimeout(r, 300));
    });
    expect(seen).toEqual([null, "x", "y"]);
  });
});
