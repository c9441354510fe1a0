// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../lib/dates/format";
import { BarChart } from "./BarChart";
import { CalendarHeatmap } from "./CalendarHeatmap";
import { CoinCount } from "./CoinCount";
import { ProgressBar } from "./ProgressBar";
import { ProgressRing } from "./ProgressRing";
import { LineChart } from "./LineChart";

beforeEach(() => setDatePreferences({ dateFormat: "iso", locale: "en-GB" }));
afterEach(cleanup);

const x = ["2025-05-12", "2025-05-13", "2025-05-14", "2025-05-15"];

describe("reading a chart", () => {
  it("is one focusable group named by its label and summary, moved through with the arrow keys", () => {
    render(<BarChart label="Sign-ups" x={x} series={[{ id: "s", label: "Sign-ups", values: [1, 4, null, 2] }]} />);
    const chart = screen.getByRole("group");
    expect(chart.getAttribute("aria-roledescription")).toBe("chart");
    expect(chart.getAttribute("aria-label")).toMatch(/^Sign-ups\. 4 days, Mon, 2025-05-12 to Thu, 2025-05-15\./);
    expect(screen.getByText("Arrow keys move between values.")).toBeTruthy();
    const live = chart.querySelector("[aria-live]")!;

    fireEvent.keyDown(chart, { key: "End" });
    expect(live.textContent).toBe("Thu, 2025-05-15: Sign-ups 2");
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    expect(live.textContent).toBe("Wed, 2025-05-14: Sign-ups –");
    fireEvent.keyDown(chart, { key: "Home" });
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    expect(live.textContent).toBe("Mon, 2025-05-12: Sign-ups 1");
    fireEvent.keyDown(chart, { key: "Escape" });
    expect(live.textContent).toBe("");
  });

  it("carries every value in a hidden table, with totals for stacked series", () => {
    render(
      <BarChart
        label="Storage"
        x={x.slice(0, 2)}
        series={[
          { id: "a", label: "Data", values: [1, 2] },
          { id: "b", label: "Files", values: [3, null] },
        ]}
      />,
    );
    const rows = [...document.querySelectorAll("table tr")].map((tr) => [...tr.children].map((c) => c.textContent));
    expect(rows).toEqual([
      ["Date", "Data", "Files", "Total"],
      ["Mon, 2025-05-12", "1", "3", "4"],
      ["Tue, 2025-05-13", "2", "–", "2"],
    ]);
  });

  it("names the item column of a category chart, and summarises lines", () => {
    render(<LineChart label="Active" x={["Today", "7 days"]} xType="category" series={[{ id: "a", label: "Active users", values: [2, 5] }]} />);
    expect(document.querySelector("th")!.textContent).toBe("Item");
    expect(screen.getByRole("group").getAttribute("aria-label")).toBe("Active. 2 values, Today to 7 days. Active users: latest 5, highest 5.");
  });
});

describe("reading a heatmap", () => {
  const values = { "2025-05-05": 2, "2025-05-12": 4, "2025-05-13": 1 };

  it("moves by day up and down and by week left and right, and lists only active days", () => {
    render(<CalendarHeatmap label="Focus" values={values} end="2025-05-14" today="2025-05-14" weeks={4} weekStart={1} />);
    const chart = screen.getByRole("group");
    expect(chart.getAttribute("aria-label")).toBe(
      "Focus. 24 days, Mon, 2025-04-21 to Wed, 2025-05-14. Total 7 on 3 active days; busiest Mon, 2025-05-12 with 4.",
    );
    expect(screen.getByText("Arrow keys move by day (up, down) and week (left, right).")).toBeTruthy();
    const live = chart.querySelector("[aria-live]")!;
    fireEvent.keyDown(chart, { key: "End" });
    expect(live.textContent).toBe("Wed, 2025-05-14: Focus –");
    fireEvent.keyDown(chart, { key: "ArrowUp" });
    expect(live.textContent).toBe("Tue, 2025-05-13: Focus 1");
    fireEvent.keyDown(chart, { key: "ArrowUp" });
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    expect(live.textContent).toBe("Mon, 2025-05-05: Focus 2");
    // A week further back than the grid reaches stops at its first day.
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    fireEvent.keyDown(chart, { key: "ArrowLeft" });
    expect(live.textContent).toBe("Mon, 2025-04-21: Focus –");
    expect(chart.querySelector(".heatmap__cell--selected")).toBeTruthy();
    expect(chart.querySelector(".heatmap__cell--today")).toBeTruthy();

    const rows = [...document.querySelectorAll("table tbody tr")].map((tr) => [...tr.children].map((c) => c.textContent));
    expect(rows).toEqual([
      ["Mon, 2025-05-05", "2"],
      ["Mon, 2025-05-12", "4"],
      ["Tue, 2025-05-13", "1"],
    ]);
  });
});

describe("patterns", () => {
  const two = [
    { id: "a", label: "Data", values: [1, 2] },
    { id: "b", label: "Files", values: [3, 1] },
  ];
  const fills = () => [...document.querySelectorAll(".chart-bar")].map((b) => b.getAttribute("fill")!);
  afterEach(() => {
    delete document.documentElement.dataset.cvd;
  });

  it.each([
    ["off", false, false],
    ["none", false, false],
    ["rg", false, true],
    ["by", false, true],
    ["off", true, true],
  ])("colour vision %s, textured %s: patterns %s", (cvd, textured, patterned) => {
    document.documentElement.dataset.cvd = cvd;
    render(<BarChart label="Storage" x={x.slice(0, 2)} series={two} textured={textured} />);
    // The first series has no pattern; the second one is hatched when patterns are on.
    const second = fills().filter((_, i) => i % 2 === 1);
    expect(second.every((f) => f.startsWith("url(#"))).toBe(patterned);
    expect(fills().filter((_, i) => i % 2 === 0).every((f) => f === "var(--color-series-1)")).toBe(true);
  });
});

describe("progress", () => {
  it.each([
    [40, 100, "xp", "Daily goal: 40 XP of 100 XP (40%)"],
    [100, 100, "number", "Daily goal: 100 of 100 (100%), reached"],
    [130, 100, "number", "Daily goal: 130 of 100 (130%), reached"],
    [3, 0, "number", "Daily goal: 3 of 0 (0%)"],
  ] as const)("a ring at %d of %d (%s) reads “%s”", (value, max, format, name) => {
    render(<ProgressRing label="Daily goal" value={value} max={max} format={format} caption="today" />);
    expect(screen.getByRole("img").getAttribute("aria-label")).toBe(name);
    cleanup();
  });

  it("a bar is a progress bar held within its range", () => {
    render(<ProgressBar label="Quest" value={12} max={10} thin />);
    const bar = screen.getByRole("progressbar", { name: "Quest" });
    expect([bar.getAttribute("aria-valuenow"), bar.getAttribute("aria-valuemax")]).toEqual(["10", "10"]);
    expect((bar.firstElementChild as HTMLElement).style.width).toBe("100%");
  });

  it.each([
    [1, "1 coin"],
    [1234, "1,234 coins"],
    [0, "0 coins"],
  ])("%d coins read as “%s”", (n, text) => {
    render(<CoinCount n={n} />);
    expect(document.querySelector(".coin-count .sr-only")!.textContent).toBe(text);
    expect(document.querySelector(".coin-count__glyph")!.textContent).toBe("🪙");
    cleanup();
  });
});
