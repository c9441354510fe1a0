// Which day game weeks start on, and the settings' note when the account's
// pinned day isn't this browser's own default.
import { describe, expect, it } from "vitest";
import { SETTING_TYPE } from "../../../core/data/settings";
import { openTestEngine } from "../../tasks/testing/engine";
import { gameWeekStart, localeWeekStart, weekStartMessage } from "./weekStart";

const DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
const local = localeWeekStart();
const other = (local + 3) % 7;

describe("game week start", () => {
  it.each([
    { case: "nothing stored", general: undefined, pinned: undefined, start: local, adhd: true, note: null },
    { case: "the pinned day is this browser's", general: "locale", pinned: local, start: local, adhd: true, note: null },
    { case: "a chosen weekday wins over the pin", general: other, pinned: local, start: other, adhd: true, note: null },
    {
      case: "another pinned day in ADHD mode",
      general: "locale",
      pinned: other,
      start: other,
      adhd: true,
      note: `Streaks, bosses, recaps and Metrics count weeks from ${DAYS[other]}, the language default of your first device. Pick a day to use one everywhere.`,
    },
    {
      case: "another pinned day without ADHD mode",
      general: undefined,
      pinned: other,
      start: other,
      adhd: false,
      note: `Metrics count weeks from ${DAYS[other]}, the language default of your first device. Pick a day to use one everywhere.`,
    },
    { case: "an unsound pin is ignored", general: "locale", pinned: 9, start: local, adhd: true, note: null },
  ])("$case", async ({ general, pinned, start, adhd, note }) => {
    const engine = await openTestEngine();
    if (general !== undefined) await engine.set(SETTING_TYPE, "general", { week_start: general });
    if (pinned !== undefined) await engine.set(SETTING_TYPE, "game", { week_start: pinned });
    expect(gameWeekStart(engine)).toBe(start);
    expect(weekStartMessage(engine, adhd)).toBe(note);
  });
});
