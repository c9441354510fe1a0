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
        <AppearanceSettings />
      </EngineContext.Provider>,
    );
    const note = `Streaks, bosses, recaps and Metrics count weeks from ${day}, the language default of your first device. Pick a day to use one everywhere.`;
    expect(screen.getByText(note)).toBeTruthy();
    fireEvent.change(screen.getByRole("combobox", { name: "Week starts on" }), { target: { value: String(pinned) } });
    await settle();
    expect(screen.queryByText(note)).toBeNull();
  });
});
