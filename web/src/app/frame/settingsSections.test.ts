// The settings index over the sections as the features contribute them:
// the rows, the links into the page and its search.
import { describe, expect, it } from "vitest";
import { excludedRows, resolveSettingsLink, searchSettings, sectionKeywords, settingsIndex, settingsLink } from "../../features/settings";
import { SETTINGS } from "./settingsSections";

const index = SETTINGS.index;
const SETTINGS_ROWS = index.rows;
const SETTINGS_SECTIONS = index.sections;

describe("the settings index", () => {
  it("has 66 rows, each on a known section, ids unique, in section order", () => {
    expect(SETTINGS_ROWS).toHaveLength(66);
    expect(new Set(SETTINGS_ROWS.map((r) => r.id)).size).toBe(66);
    const order = SETTINGS_SECTIONS.map((s) => s.id);
    const pages = SETTINGS_ROWS.map((r) => order.indexOf(r.page));
    expect(pages.every((p) => p >= 0)).toBe(true);
    expect([...pages].sort((a, b) => a - b)).toEqual(pages);
  });

  it("counts rows per section as the page lays them out", () => {
    const counts = Object.fromEntries(SETTINGS_SECTIONS.map((s) => [s.id, SETTINGS_ROWS.filter((r) => r.page === s.id).length]));
    expect(counts).toEqual({ account: 8, import: 2, appearance: 11, tasks: 6, boards: 7, calendar: 4, notes: 9, adhd: 11, keyboard: 1, about: 7 });
  });

  it("marks the platform rows, the ADHD rows and the rows without reset", () => {
    expect(SETTINGS_ROWS.filter((r) => r.only).map((r) => [r.id, r.only])).toEqual([
      ["pair", "web"],
      ["updates", "desktop"],
    ]);
    const adhd = SETTINGS_ROWS.filter((r) => r.page === "adhd");
    expect(adhd.filter((r) => !r.needsAdhd).map((r) => r.id)).toEqual(["adhd-mode", "reset-progress"]);
    expect(SETTINGS_ROWS.filter((r) => r.noReset).map((r) => r.id)).toEqual(["adhd-mode", "reset-progress"]);
    expect(SETTINGS_ROWS.find((r) => r.id === "work-hours")?.fields).toEqual({ group: "adhd", names: ["capacityHours"] });
    expect(SETTINGS_ROWS.find((r) => r.id === "focus-length")?.fields?.names).toEqual(["focusMinutes", "breakMinutes"]);
    expect(SETTINGS_ROWS.filter((r) => r.keywords.trim() === "")).toEqual([]);
  });

  it("has the sections in page order, each with its page", () => {
    expect(SETTINGS_SECTIONS.map((s) => `${s.group}:${s.id}`)).toEqual([
      "account:account",
      "account:import",
      "app:appearance",
      "app:tasks",
      "app:boards",
      "app:calendar",
      "app:notes",
      "app:adhd",
      "help:keyboard",
      "help:about",
    ]);
    expect(SETTINGS_SECTIONS.filter((s) => SETTINGS.pages[s.id] === undefined)).toEqual([]);
  });

  it("refuses a section or a row given twice", () => {
    const section = { id: "a", title: "A", blurb: "", icon: "info", group: "app" } as const;
    const row = { id: "r", label: "R", keywords: "r" };
    expect(() => settingsIndex([{ section, rows: [] }, { section, rows: [] }])).toThrow('Settings section "a" is given twice');
    expect(() => settingsIndex([{ section, rows: [row] }, { section: { ...section, id: "b" }, rows: [row] }])).toThrow('Settings row "r" is given twice');
  });
});

describe("settings links", () => {
  it.each([
    ["tasks", "/settings?section=tasks"],
    ["subtasks", "/settings?section=tasks#settings-subtasks"],
    ["general", "/settings?section=appearance"],
    ["google", "/settings?section=account#settings-google"],
    ["device", "/settings?section=account#settings-local-data"],
    ["nonsense", "/settings"],
    ["constructor", "/settings"],
  ])("%s → %s", (id, link) => expect(settingsLink(index, id)).toBe(link));

  it.each([
    ["tasks", "#settings-subtasks", { section: "tasks", row: "subtasks" }],
    [null, "#settings-palette", { section: "appearance", row: "palette" }],
    ["notes", "#settings-palette", { section: "notes", row: null }],
    ["adhd", "#settings-sound", { section: "adhd", row: "sound" }],
    ["settings-general", "", { section: "appearance", row: null }],
    ["devices", null, { section: "account", row: "devices" }],
    ["bogus", "#bogus", { section: null, row: null }],
    [null, null, { section: null, row: null }],
  ])("resolves section %s with hash %s", (section, hash, want) => expect(resolveSettingsLink(index, section, hash)).toEqual(want));
});

describe("searchSettings", () => {
  const labels = (q: string, excluded?: Set<string>) => searchSettings(index, q, excluded).map((r) => r.label);

  it("puts label matches first, then keyword matches in index order", () => {
    expect(labels("theme")).toEqual(["Theme", "Mode", "Reduce glare", "Accent colour"]);
  });

  it("finds rows through their keywords even while their section is hidden", () => {
    expect(labels("pomodoro")).toEqual(["Focus sessions"]);
  });

  it("matches word starts only, every word, ignoring punctuation and case", () => {
    expect(labels("heme")).toEqual([]);
    expect(labels("DEFAULT prio")).toEqual(["Default priority"]);
    expect(labels("  ")).toEqual([]);
    expect(labels("quick add subtasks")).toEqual(["Subtasks"]);
  });

  it("leaves out the other platform's rows and pairing off the web", () => {
    expect(labels("desktop app", excludedRows(index, false, "web"))).toContain("Desktop app");
    expect(labels("desktop app", excludedRows(index, true, "desktop"))).not.toContain("Desktop app");
    expect(labels("updates", excludedRows(index, false, "web"))).not.toContain("Updates");
    expect(labels("updates", excludedRows(index, true, "desktop"))).toContain("Updates");
  });

  it("gives a section the labels and keywords of its rows", () => {
    expect(sectionKeywords(index, "keyboard")).toBe("Shortcuts keyboard shortcuts keys hotkeys cheat sheet");
  });
});
