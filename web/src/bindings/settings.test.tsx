// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "../core/data/engine";
import { boolField, intField, oneOfField, optionalTextField, settingsSection } from "../core/data/settings";
import { DEVICE, MemoryStore } from "../core/data/testSupport";
import { EngineContext } from "./engineContext";
import { useSettings, useSettingsValues } from "./settings";

const section = settingsSection(
  "general",
  { compact: false, theme: "system" as "system" | "light" | "dark", weekStart: 1, signature: null as string | null },
  {
    compact: ["compact", boolField],
    theme: ["theme", oneOfField(["system", "light", "dark"] as const)],
    weekStart: ["week_start", intField(0, 6)],
    signature: ["signature", optionalTextField],
  },
);

const open = () => RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);

describe("useSettings", () => {
  it("gives components the values and a setter", async () => {
    const engine = await open();
    let seen: [ReturnType<typeof section.read>, (values: Partial<ReturnType<typeof section.read>>) => void] | undefined;
    function Probe() {
      seen = useSettings(section);
      return null;
    }
    render(
      <EngineContext.Provider value={engine}>
        <Probe />
      </EngineContext.Provider>,
    );
    expect(seen![0].theme).toBe("system");
    const first = seen![0];
    act(() => seen![1]({ theme: "dark" }));
    expect(seen![0].theme).toBe("dark");
    expect(seen![0]).not.toBe(first);
  });
});

describe("useSettingsValues", () => {
  it("follows the group's record and ignores every other write", async () => {
    const engine = await open();
    let renders = 0;
    let seen: ReturnType<typeof section.read> | undefined;
    function Probe() {
      renders++;
      seen = useSettingsValues(section);
      return null;
    }
    render(
      <EngineContext.Provider value={engine}>
        <Probe />
      </EngineContext.Provider>,
    );
    expect(seen!.theme).toBe("system");
    const before = renders;
    await act(async () => {
      await engine.create("task", { title: "Not a setting" });
      await engine.create("setting", { theme: "light" });
    });
    expect(renders).toBe(before);
    await act(() => section.set(engine, { theme: "dark" }));
    expect(seen!.theme).toBe("dark");
    expect(renders).toBe(before + 1);
  });
});
