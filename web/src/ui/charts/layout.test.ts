import { beforeEach, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../lib/dates/format";
import { averageOf, layoutBars, placeReferences } from "./barLayout";
import { heatLevel, layoutHeatmap } from "./heatmapLayout";
import { layoutLines, runArea, runPath } from "./lineLayout";
import { barSummary, heatmapSummary, lineSummary } from "./summary";
import { fullLabel, labelWidth, xTicks } from "./xLabels";

beforeEach(() => setDatePreferences({ dateFormat: "iso", locale: "en-GB" }));

const one = (values: (number | null)[]) => [{ id: "a", label: "Sign-ups", values }];

describe("bar layout", () => {
  it("prints values over at most 16 bars", () => {
    const bars = (n: number) =>
      layoutBars({ width: 1200, height: 200, count: n, series: one(Array(n).fill(3)), stacked: true, format: "number", valueLabels: true, references: [] });
    expect(bars(16).valueLabels).toHaveLength(16);
    expect(bars(17).valueLabels).toBeNull();
  });

  it("stacks segments with a 2 px gap and rounds only the top one", () => {
    const series = [
      { id: "a", label: "A", values: [4] },
      { id: "b", label: "B", values: [4] },
    ];
    const l = layoutBars({ width: 300, height: 200, count: 1, series, stacked: true, format: "number", valueLabels: false, references: [] });
    const [low, high] = l.segments[0]!;
    expect(low!.rounded).toBe(false);
    expect(high!.rounded).toBe(true);
    expect(low!.y - (high!.y + high!.height)).toBeCloseTo(2);
  });

  it("draws an all-zero chart's axis from 0 to 1 and no bars", () => {
    const l = layoutBars({ width: 300, height: 200, count: 3, series: one([0, 0, 0]), stacked: true, format: "number", valueLabels: true, references: [] });
    expect(l.ticks[0]).toBe(0);
    expect(l.ticks[l.ticks.length - 1]).toBe(1);
    expect(l.segments.flat()).toEqual([]);
  });

  it("averages the bars that have data, to 0.1", () => {
    expect(averageOf([1, null, 2, 2])).toBe(1.7);
    expect(averageOf([null])).toBeNull();
  });

  it("keeps bars 1 to 24 px wide", () => {
    const narrow = layoutBars({ width: 100, height: 200, count: 300, series: one(Array(300).fill(1)), stacked: true, format: "number", valueLabels: false, references: [] });
    const wide = layoutBars({ width: 2000, height: 200, count: 2, series: one([1, 1]), stacked: true, format: "number", valueLabels: false, references: [] });
    expect(narrow.segments[0]![0]!.width).toBe(1);
    expect(wide.segments[0]![0]!.width).toBe(24);
  });
});

describe("reference lines", () => {
  const yOf = (v: number) => 200 - v * 10;

  it("moves a label below its line when another sits within 14 px above it", () => {
    const lines = placeReferences(
      [
        { value: 9.5, label: "Avg", kind: "average" },
        { value: 10, label: "Target", kind: "target" },
      ],
      yOf,
      "number",
    );
    const avg = lines.find((l) => l.kind === "average")!;
    const target = lines.find((l) => l.kind === "target")!;
    expect(target.labelY).toBe(target.y - 4);
    expect(avg.labelY).toBeGreaterThan(avg.y);
    expect(avg.text).toBe("Avg 9.5");
  });

  it("leaves labels 14 px or more apart above their lines", () => {
    const lines = placeReferences(
      [
        { value: 8, label: "Avg", kind: "average" },
        { value: 10, label: "Target", kind: "target" },
      ],
      yOf,
      "number",
    );
    expect(lines.every((l) => l.labelY < l.y)).toBe(true);
  });
});

describe("line layout", () => {
  it("splits runs at gaps and draws a lone value as a dot", () => {
    const l = layoutLines({ width: 600, height: 200, count: 6, series: one([1, 2, null, 4, null, 5]), format: "number", references: [], endLabels: true });
    expect(l.lines[0]!.runs.map((r) => r.map((p) => p.index))).toEqual([[0, 1]]);
    expect(l.lines[0]!.lonely.map((p) => p.index)).toEqual([3, 5]);
    expect(l.lines[0]!.last!.index).toBe(5);
  });

  it("draws runs straight or as steps that hold each value until the next, with areas down to the baseline", () => {
    const run = [
      { index: 0, x: 0, y: 10, value: 1 },
      { index: 1, x: 5, y: 20, value: 2 },
      { index: 2, x: 10, y: 15.04, value: 3 },
    ];
    expect(runPath(run, "linear")).toBe("M0,10L5,20L10,15");
    expect(runPath(run, "step")).toBe("M0,10L5,10L5,20L10,20L10,15");
    expect(runArea(run.slice(0, 2), "linear", 50)).toBe("M0,10L5,20L5,50L0,50Z");
  });

  it("labels the ends of two to four series when they keep apart", () => {
    const series = [
      { id: "v", label: "Visitors", values: [10, 100] },
      { id: "p", label: "Page views", values: [20, 10] },
    ];
    const l = layoutLines({ width: 600, height: 200, count: 2, series, format: "number", references: [], endLabels: true });
    expect(l.endLabels.map((e) => e.text)).toEqual(["Visitors", "Page views"]);
    const close = layoutLines({ width: 600, height: 200, count: 2, series: [series[0]!, { ...series[1]!, values: [20, 99] }], format: "number", references: [], endLabels: true });
    expect(close.endLabels).toEqual([]);
  });
});

describe("x labels", () => {
  it("names weeks and days in full", () => {
    expect(fullLabel("2025-05-12", "week")).toBe("Week of 2025-05-12");
    expect(fullLabel("2025-05-12", "day")).toBe("Mon, 2025-05-12");
  });

  it("keeps every day when they fit, and week starts when they don't", () => {
    const days = Array.from({ length: 28 }, (_, i) => `2025-05-${String(i + 1).padStart(2, "0")}`);
    expect(xTicks(days, "day", 28 * 60)).toHaveLength(28);
    const weekly = xTicks(days, "day", 300, 1);
    expect(weekly.every((t) => new Date(`${days[t.index]}T00:00:00Z`).getUTCDay() === 1)).toBe(true);
    expect(weekly.reduce((w, t) => w + labelWidth(t.text), 0)).toBeLessThanOrEqual(300);
  });

  it("cuts category names to 12 characters", () => {
    expect(xTicks(["A very long category name"], "category", 400)[0]!.text).toBe("A very long…");
  });
});

describe("summaries", () => {
  it("describes bars", () => {
    expect(barSummary(["2025-05-05", "2025-05-12"], "week", one([3, 5]), true, "number", [{ value: 4, label: "Avg", kind: "average" }])).toBe(
      "2 weeks, Week of 2025-05-05 to Week of 2025-05-12. Sign-ups: total 8, average 4, highest 5 on Week of 2025-05-12. Avg: 4.",
    );
    expect(barSummary([], "day", one([]), true, "number", [])).toBe("No data.");
    expect(barSummary(["2025-05-05"], "day", one([null]), true, "number", [])).toBe("No data yet.");
  });

  it("describes lines", () => {
    expect(lineSummary(["Today", "7 days"], "category", [...one([1, 3]), { id: "b", label: "Other", values: [null, null] }], "number", [])).toBe(
      "2 values, Today to 7 days. Sign-ups: latest 3, highest 3. Other: no data.",
    );
  });
});

describe("heatmap layout", () => {
  const base = { weeks: 53, weekStart: 1, width: 900, maxCell: 14 };

  it("ends its last column at the week holding the end, starting on the week start", () => {
    // 2025-05-14 is a Wednesday.
    const l = layoutHeatmap({ ...base, values: {}, end: "2025-05-14" });
    expect(l.last).toBe("2025-05-14");
    expect(new Date(`${l.first}T00:00:00Z`).getUTCDay()).toBe(1);
    expect(l.days[l.days.length - 1]!).toMatchObject({ date: "2025-05-14", col: 52, row: 2 });
    expect(l.days).toHaveLength(52 * 7 + 3);
  });

  it.each([
    // (900 − 30) / 53 = 16.4: the largest cell, 14 + 2.
    [900, 14, 16],
    // (500 − 30) / 53 = 8.9: never below 11.
    [500, 14, 11],
    [700, 14, 12],
    [900, 20, 16],
  ])("steps cells by the width %d (largest cell %d): %d", (width, maxCell, step) => {
    const l = layoutHeatmap({ ...base, width, maxCell, values: {}, end: "2025-05-14" });
    expect(l.step).toBe(step);
    expect(l.cell).toBe(step - 2);
  });

  it("takes levels from quarters of the largest value, or 1, 2, 3 when all are 0", () => {
    const l = layoutHeatmap({ ...base, values: { "2025-05-10": 8, "2025-05-11": 2, "2025-05-12": 5, "2025-05-13": 0 }, end: "2025-05-14" });
    expect(l.thresholds).toEqual([2, 4, 6]);
    const level = (d: string) => l.days.find((x) => x.date === d)!.level;
    expect(["2025-05-10", "2025-05-11", "2025-05-12", "2025-05-13", "2025-05-14"].map(level)).toEqual([4, 1, 3, 0, 0]);
    expect(layoutHeatmap({ ...base, values: {}, end: "2025-05-14" }).thresholds).toEqual([1, 2, 3]);
    expect([null, 0, -1, 0.5, 1, 1.5, 2, 3, 3.5].map((v) => heatLevel(v, [1, 2, 3]))).toEqual([0, 0, 0, 1, 1, 2, 2, 3, 4]);
  });

  it("names months over their first column, skipping a partial first one and any closer than 3 columns", () => {
    // The grid starts on Monday 2024-05-13: its first column is deep in May.
    const l = layoutHeatmap({ ...base, values: {}, end: "2025-05-14" });
    expect(l.first).toBe("2024-05-13");
    expect(l.months[0]!.text).toBe("Jun");
    expect(l.months.map((m) => m.text)).toEqual(["Jun", "Jul", "Aug", "Sept", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar", "Apr", "May"]);
    expect(l.months.every((m, i) => i === 0 || m.col - l.months[i - 1]!.col >= 3)).toBe(true);
    // A grid starting on 17 February names only March, over the column holding the 1st.
    const early = layoutHeatmap({ ...base, weeks: 6, values: {}, end: "2025-03-30" });
    expect(early.first).toBe("2025-02-17");
    expect(early.months).toEqual([{ col: 1, text: "Mar" }]);
    // One starting on the 3rd names its month over the first column.
    const march = layoutHeatmap({ ...base, weeks: 4, values: {}, end: "2025-03-30" });
    expect(march.first).toBe("2025-03-03");
    expect(march.months).toEqual([{ col: 0, text: "Mar" }]);
  });

  it("names Monday, Wednesday and Friday", () => {
    const l = layoutHeatmap({ ...base, weekStart: 0, values: {}, end: "2025-05-14" });
    expect(l.weekdays).toEqual([
      { row: 1, text: "Mon" },
      { row: 3, text: "Wed" },
      { row: 5, text: "Fri" },
    ]);
  });

  it("summarises an empty year with no busiest day", () => {
    const days = Array.from({ length: 365 }, (_, i) => new Date(Date.UTC(2025, 0, 1 + i)).toISOString().slice(0, 10));
    expect(heatmapSummary(days, Array(365).fill(null), "number")).toBe("365 days, Wed, 2025-01-01 to Wed, 2025-12-31. Total 0 on 0 active days.");
    const values = days.map((_, i) => (i === 40 || i === 41 ? 3 : i === 2 ? 1 : null));
    expect(heatmapSummary(days, values, "hours")).toBe(
      "365 days, Wed, 2025-01-01 to Wed, 2025-12-31. Total 7.0 h on 3 active days; busiest Mon, 2025-02-10 with 3.0 h.",
    );
  });
});
