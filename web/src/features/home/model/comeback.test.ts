import { describe, expect, it } from "vitest";
import { comebackNote, comebackOfWeek } from "./comeback";

const bonus = (key: string, kind = "comeback", label = "Comeback after 3 quiet days") => ({ key, kind, label, coins: 10 });

describe("comeback note", () => {
  it.each([
    ["none at all", [], null],
    ["only before the week", [bonus("comeback:2026-03-01")], null],
    ["other kinds ignored", [bonus("week:2026-03-09", "week")], null],
    ["the week's latest", [bonus("comeback:2026-03-01"), bonus("comeback:2026-03-12"), bonus("comeback:2026-03-09")], "comeback:2026-03-12"],
    ["on the week's first day", [bonus("comeback:2026-03-09")], "comeback:2026-03-09"],
  ])("%s", (_, list, key) => {
    expect(comebackOfWeek(list, "2026-03-09")?.key ?? null).toBe(key);
  });

  it("greets with the bonus's label and coins", () => {
    expect(comebackNote(bonus("comeback:2026-03-12", "comeback", "Comeback after 4 quiet days"))).toBe("Welcome back! Comeback after 4 quiet days · +10 🪙");
  });
});
