// @vitest-environment jsdom
// The week-start row's note: shown while the row follows the language and
// the account counts weeks from another day; gone once a day is picked.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EngineContext } from "../../bindings/engineContext";
import { SETTING_TYPE } from "../../core/data/settings";
import { weekStartOf } from "../../lib/dates/format";
import { openTestEngine } from "../../features/tasks/testing/engine";
import AppearanceSettings from "./AppearanceSettings";
import { appearanceInSettings } from "./appearanceInSettings";
import { InSettings } from "../../features/settings/testing";

beforeEach(() => {
  vi.stubGlobal("matchMedia", () => ({ matches: false, addEventListener: () => undefined, removeEventListener: () => undefined }));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const settle = () => act(() => new Promise((r) => setTimeout(r, 300)));

describe("the week-start row", () => {
  it("names the account's pinned day until a day is picked", async () => {
    const engine = await openTestEngine();
    const pinned = (weekStartOf("locale") + 3) % 7;
    const day = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"][pinned];
    await engine.set(SETTING_TYPE, "game", { week_start: pinned });
    await engine.set(SETTING_TYPE, "adhd", { enabled: true, epoch: 1 });
    render(
      <EngineContext.Provider value={engine}>
        <InSettings sections={[appearanceInSettings]}>
          <AppearanceSettings />
        </InSettings>
      </EngineContext.Provider>,
    );
    const note = `Streaks, bosses, recaps and Metrics count weeks from ${day}, the language default of your first device. Pick a day to use one everywhere.`;
    expect(screen.getByText(note)).toBeTruthy();
    fireEvent.change(screen.getByRole("combobox", { name: "Week starts on" }), { target: { value: String(pinned) } });
    await settle();
    expect(screen.queryByText(note)).toBeNull();
  });
});

describe("the Appearance page", () => {
  it("shows samples in the date, time and week choices, and moves the theme with the arrow keys", async () => {
    const engine = await openTestEngine();
    render(
      <EngineContext.Provider value={engine}>
        <InSettings sections={[appearanceInSettings]}>
          <AppearanceSettings />
        </InSettings>
      </EngineContext.Provider>,
    );
    const texts = (name: string) => [...(screen.getByRole("combobox", { name }) as HTMLSelectElement).options].map((o) => o.text);
    const weekday = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"][weekStartOf("locale")];
    expect(texts("Week starts on")[0]).toBe(`Language default (${weekday})`);
    expect(texts("Time format").slice(1)).toEqual([expect.stringMatching(/^3:30\sPM$/), "15:30"]);
    expect(texts("Time format")[0]).toMatch(/^Default \(.*3.*30.*\)$/);
    const [locale, dmy, mdy, iso] = texts("Date format");
    expect(iso).toMatch(/^ISO \(\d{4}-\d{2}-\d{2}\)$/);
    expect(dmy).toMatch(/^Day month year \(\d{1,2} \S+ \d{4}\)$/);
    expect(mdy).toMatch(/^Month day, year \(\S+ \d{1,2}, \d{4}\)$/);
    expect(locale).toMatch(/^Language default \(.+\)$/);

    const themes = screen.getAllByRole("radio").filter((r) => r.closest('[aria-label="Theme"]'));
    expect(themes).toHaveLength(7);
    expect(themes.every((t) => t.querySelector(".appearance-preview") !== null)).toBe(true);
    expect(themes.filter((t) => t.tabIndex === 0)).toHaveLength(1);
    themes[0]!.focus();
    fireEvent.keyDown(themes[0]!, { key: "End" });
    await settle();
    expect(engine.get(SETTING_TYPE, "general")?.fields.palette).toBe("contrast");
    fireEvent.keyDown(document.activeElement!, { key: "ArrowRight" });
    await settle();
    expect(engine.get(SETTING_TYPE, "general")?.fields.palette).toBe("calm");
  });
});
