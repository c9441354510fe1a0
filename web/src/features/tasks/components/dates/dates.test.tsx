// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { setDatePreferences } from "../../../../lib/dates/format";
import { gridDays, stepMonth } from "./MonthGrid";
import { LengthField, TimeField } from "./TimeField";

beforeAll(() => setDatePreferences({ timeFormat: "24h" }));
afterEach(cleanup);

describe("the month grid", () => {
  it.each([
    ["2025-01-01", 1, "2025-02-01"],
    ["2025-01-01", -1, "2024-12-01"],
    ["2025-03-01", 1, "2025-04-01"],
    ["2025-03-01", -1, "2025-02-01"],
    ["2024-02-01", 1, "2024-03-01"],
    ["2025-12-01", 1, "2026-01-01"],
  ] as const)("steps %s by %i to %s", (month, step, next) => {
    expect(stepMonth(month, step)).toBe(next);
  });

  it("shows six weeks from the first day of the week on or before the 1st", () => {
    const monday = gridDays("2025-06-01", 1);
    expect([monday[0], monday[41], monday.length]).toEqual(["2025-05-26", "2025-07-06", 42]);
    expect(gridDays("2025-06-01", 0)[0]).toBe("2025-06-01");
  });
});

describe("time and length fields", () => {
  it("commit a valid typed value on leaving, and put the shown one back otherwise", () => {
    const commit = vi.fn();
    render(<TimeField value="09:00" onCommit={commit} />);
    const field = screen.getByRole("combobox", { name: "Time" }) as HTMLInputElement;
    fireEvent.focus(field);
    fireEvent.change(field, { target: { value: "7.5" } });
    expect(field.getAttribute("aria-invalid")).toBe("true");
    expect(field.title).toBe("Type a time like 7, 7:30, 730 or 7pm");
    fireEvent.blur(field);
    expect(commit).not.toHaveBeenCalled();
    expect(field.value).toBe("09:00");
    fireEvent.focus(field);
    fireEvent.change(field, { target: { value: "730pm" } });
    fireEvent.blur(field);
    expect(commit).toHaveBeenCalledWith("19:30");
  });

  it("take Enter on the highlighted option when nothing was typed, and Escape restores", () => {
    const commit = vi.fn();
    render(<LengthField value={30} onCommit={commit} />);
    const field = screen.getByRole("combobox", { name: "Length" }) as HTMLInputElement;
    fireEvent.focus(field);
    fireEvent.keyDown(field, { key: "ArrowDown" });
    expect(field.value).toBe("40 min");
    fireEvent.keyDown(field, { key: "Enter" });
    expect(commit).toHaveBeenCalledWith(40);
    fireEvent.change(field, { target: { value: "2h" } });
    fireEvent.keyDown(field, { key: "Escape" });
    expect(field.value).toBe("30 min");
  });
});
