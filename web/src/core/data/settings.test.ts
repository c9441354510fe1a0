import { describe, expect, it } from "vitest";
import { RecordEngine, offlineTransport } from "./engine";
import { DEVICE, MemoryStore } from "./testSupport";
import { boolField, intField, oneOfField, optionalTextField, settingsSection } from "./settings";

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

describe("parsers", () => {
  it.each([
    ["bool", boolField, [true, false], ["true", 1, null, undefined]],
    ["one of", oneOfField(["a", "b"]), ["a", "b"], ["c", null, 1]],
    ["int 0..6", intField(0, 6), [0, 6, 3], [2.5, -1, 7, "3", Number.NaN, null]],
    ["optional text", optionalTextField, [null, "x"], ["", 1, undefined, false]],
  ] as const)("%s", (_name, parse, good, bad) => {
    for (const v of good) expect((parse as (v: unknown) => unknown)(v)).toBe(v);
    for (const v of bad) expect((parse as (v: unknown) => unknown)(v)).toBeUndefined();
  });
});

describe("settings sections", () => {
  it("reads defaults when the group has no record", async () => {
    expect(section.get(await open())).toEqual(section.defaults);
  });

  it("falls back per setting on unsound values and leaves the record alone", async () => {
    const engine = await open();
    await engine.set("setting", "general", { compact: "yes", theme: "dark", week_start: 2.5, signature: "" });
    const before = engine.get("setting", "general");
    expect(section.get(engine)).toEqual({ compact: false, theme: "dark", weekStart: 1, signature: null });
    expect(engine.get("setting", "general")).toBe(before);
  });

  it("reads a cleared field as the default, and as null for optional text", async () => {
    const engine = await open();
    await engine.set("setting", "general", { week_start: null, signature: "Hi" });
    await engine.set("setting", "general", { signature: null });
    expect(section.get(engine)).toMatchObject({ weekStart: 1, signature: null });
  });

  it("writes one cell per given setting and keeps the others' stamps", async () => {
    const engine = await open();
    await section.set(engine, { compact: true, theme: "light" });
    const before = engine.get("setting", "general")!;
    await section.set(engine, { weekStart: 0 });
    const after = engine.get("setting", "general")!;
    expect(after.fields).toEqual({ compact: true, theme: "light", week_start: 0 });
    expect(after.clocks.compact).toBe(before.clocks.compact);
    expect(after.clocks.theme).toBe(before.clocks.theme);
    expect(section.cells({ weekStart: 3 })).toEqual({ week_start: 3 });
  });

  it("reads a trashed group record like a live one", async () => {
    const engine = await open();
    await section.set(engine, { compact: true });
    await engine.remove("setting", "general");
    expect(section.get(engine).compact).toBe(true);
  });
});
