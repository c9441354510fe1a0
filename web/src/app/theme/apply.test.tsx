// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RecordEngine, offlineTransport } from "../../core/data/engine";
import { DEVICE, MemoryStore } from "../../core/data/testSupport";
import { GENERAL_DEFAULTS, type GeneralSettings } from "./general";

/** A controllable "(prefers-color-scheme: dark)". */
function fakeDarkQuery(initial: boolean) {
  const listeners = new Set<() => void>();
  const list = {
    matches: initial,
    media: "(prefers-color-scheme: dark)",
    addEventListener: (_: string, l: () => void) => listeners.add(l),
    removeEventListener: (_: string, l: () => void) => listeners.delete(l),
  };
  window.matchMedia = vi.fn(() => list as unknown as MediaQueryList);
  return {
    set(dark: boolean) {
      list.matches = dark;
      for (const l of [...listeners]) l();
    },
  };
}

// Each test gets the module with fresh state (listeners, last background).
async function load() {
  vi.resetModules();
  const apply = await import("./apply");
  const format = await import("../../lib/dates/format");
  const paint = await import("../../lib/theme/paint");
  return { ...apply, ...format, ...paint };
}

const root = () => document.documentElement;
const prop = (name: string) => root().style.getPropertyValue(name);
const settings = (over: Partial<GeneralSettings> = {}): GeneralSettings => ({ ...GENERAL_DEFAULTS, ...over });

beforeEach(() => {
  root().removeAttribute("style");
  for (const a of [...root().attributes]) if (a.name.startsWith("data-")) root().removeAttribute(a.name);
  document.head.innerHTML = "";
  localStorage.clear();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete (window as { __HOLLYVANE__?: unknown }).__HOLLYVANE__;
});

describe("applyGeneral", () => {
  it("writes attributes, custom properties, scheme, background and font size on the root", async () => {
    fakeDarkQuery(false);
    const { applyGeneral } = await load();
    applyGeneral(settings({ theme: "dark", lineSpacing: "relaxed", cvd: "blue-yellow", fontScale: 1.25 }));
    expect(root().dataset).toMatchObject({ theme: "dark", palette: "calm", mode: "dark", cvd: "by", leading: "relaxed" });
    expect(prop("--color-bg")).toBe("#1b1a18");
    expect(prop("--color-cat-blue")).toBeTruthy();
    expect(prop("--color-series-8")).toBeTruthy();
    expect(prop("color-scheme")).toBe("dark");
    expect(prop("background-color")).toBe("var(--color-bg)");
    expect(prop("font-size")).toBe("125%");
    applyGeneral(settings());
    expect(prop("font-size")).toBe("");
    expect(root().dataset.cvd).toBe("rg");
  });

  it("renders a dark-only palette dark under a light theme", async () => {
    fakeDarkQuery(false);
    const { applyGeneral } = await load();
    applyGeneral(settings({ theme: "light", palette: "midnight" }));
    expect(root().dataset).toMatchObject({ theme: "light", palette: "midnight", mode: "dark" });
  });

  it("sets every theme-color meta, creating one when there is none", async () => {
    fakeDarkQuery(false);
    const { applyGeneral } = await load();
    applyGeneral(settings());
    const metas = () => [...document.querySelectorAll('meta[name="theme-color"]')].map((m) => m.getAttribute("content"));
    expect(metas()).toEqual(["#faf9f7"]);
    document.head.insertAdjacentHTML("beforeend", '<meta name="theme-color" media="(prefers-color-scheme: dark)" content="x">');
    applyGeneral(settings({ theme: "dark" }));
    expect(metas()).toEqual(["#1b1a18", "#1b1a18"]);
  });

  it("repaints at once when the system turns dark under the system theme", async () => {
    const system = fakeDarkQuery(false);
    const { applyGeneral } = await load();
    applyGeneral(settings({ palette: "frost" }));
    expect(root().dataset.mode).toBe("light");
    system.set(true);
    expect(root().dataset.mode).toBe("dark");
    expect(prop("--color-bg")).toBe("#232831");
  });

  it("sends the window background on the desktop only when it changes, ignoring failures", async () => {
    fakeDarkQuery(false);
    const invoke = vi.fn((_command: string, _args?: unknown) => Promise.reject(new Error("no window")));
    // The shell's bridge object, present before the page's modules load.
    (window as { __HOLLYVANE__?: unknown }).__HOLLYVANE__ = { invoke: (command: string, args?: unknown) => invoke(command, args) };
    const { applyGeneral } = await load();
    applyGeneral(settings());
    applyGeneral(settings({ accent: "blue" }));
    applyGeneral(settings({ theme: "dark" }));
    await Promise.resolve();
    expect(invoke.mock.calls).toEqual([
      ["window_background", { color: "#faf9f7" }],
      ["window_background", { color: "#1b1a18" }],
    ]);
  });

  it("hands the date preferences to the formatting functions", async () => {
    fakeDarkQuery(false);
    const { applyGeneral, formatDate, formatTime } = await load();
    applyGeneral(settings({ dateFormat: "iso", timeFormat: "24h" }));
    expect(formatDate("2025-01-02")).toBe("2025-01-02");
    expect(formatTime(7, 5)).toBe("07:05");
  });
});

describe("useColors", () => {
  it("re-renders only when the colours or the colour vision change", async () => {
    fakeDarkQuery(false);
    const { applyGeneral, useColors } = await load();
    let renders = 0;
    let seen = "";
    function Probe() {
      const { colors, cvd } = useColors();
      renders++;
      seen = `${colors.accent} ${cvd}`;
      return null;
    }
    applyGeneral(settings());
    render(<Probe />);
    const first = renders;
    act(() => applyGeneral(settings({ fontScale: 1.1, dateFormat: "iso" })));
    expect(renders).toBe(first);
    act(() => applyGeneral(settings({ accent: "blue" })));
    expect(renders).toBe(first + 1);
    expect(seen).toBe("#2f62b8 red-green");
  });
});

describe("start-up and the engine", () => {
  it("applies the stored settings at start, or the defaults when they are unreadable", async () => {
    fakeDarkQuery(false);
    let m = await load();
    localStorage.setItem("hollyvane.general", JSON.stringify({ theme: "dark", palette: "sepia", accent: "green" }));
    expect(m.applyStoredGeneral()).toMatchObject({ theme: "dark", palette: "sepia", accent: "teal" });
    expect(root().dataset.palette).toBe("sepia");

    m = await load();
    localStorage.setItem("hollyvane.general", "{not json");
    expect(m.applyStoredGeneral()).toEqual(GENERAL_DEFAULTS);

    m = await load();
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("blocked");
    });
    expect(m.applyStoredGeneral()).toEqual(GENERAL_DEFAULTS);
  });

  it("watches the engine, writing the last settings and the boot paint when they change", async () => {
    fakeDarkQuery(false);
    const m = await load();
    const engine = await RecordEngine.open(new MemoryStore(), offlineTransport, DEVICE);
    await engine.set("setting", "general", { theme: "dark", palette: "dusk" });
    const stop = m.watchGeneral(engine);
    expect(root().dataset).toMatchObject({ theme: "dark", palette: "dusk", mode: "dark" });
    const stored = JSON.parse(localStorage.getItem("hollyvane.general")!);
    expect(stored).toEqual({ ...GENERAL_DEFAULTS, theme: "dark", palette: "dusk" });
    const paint = JSON.parse(localStorage.getItem("hollyvane.paint")!);
    expect(paint).toEqual(m.bootPaint(stored));
    expect(paint.dark.style).toContain("color-scheme:dark;background-color:var(--color-bg)");
    expect(paint.dark.data).toEqual({ theme: "dark", palette: "dusk", mode: "dark", cvd: "rg", leading: "normal" });

    const writes = vi.spyOn(Storage.prototype, "setItem");
    await engine.set("task", "t1", { title: "unrelated" });
    expect(writes).not.toHaveBeenCalled();
    await engine.set("setting", "general", { font_scale: 1.1 });
    expect(root().style.getPropertyValue("font-size")).toBe("110%");
    expect(writes).toHaveBeenCalledTimes(2);

    stop();
    await engine.set("setting", "general", { palette: "frost" });
    expect(root().dataset.palette).toBe("dusk");
  });
});

describe("bootPaint", () => {
  it("holds a light and a dark half and the setting", async () => {
    fakeDarkQuery(false);
    const { bootPaint } = await load();
    const p = bootPaint(settings({ fontScale: 0.9 }));
    expect(p.theme).toBe("system");
    expect(p.light.style.startsWith("--color-bg:#faf9f7;--color-panel:#f3f1ed;")).toBe(true);
    expect(p.light.style.endsWith(";color-scheme:light;background-color:var(--color-bg);font-size:90%")).toBe(true);
    expect(p.dark.data.mode).toBe("dark");
    expect(bootPaint(settings()).light.style).not.toContain("font-size");
  });
});
