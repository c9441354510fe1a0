import { beforeEach, describe, expect, it } from "vitest";
import { setDatePreferences } from "../../lib/dates/format";
import { averageOf, layoutBars } from "./barLayout";
import { layoutLines } from "./lineLayout";
import { barSummary, lineSummary } from "./summary";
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

describe("line layout", () => {
  it("splits runs at gaps and draws a lone value as a dot", () => {
    const l = layoutLines({ width: 600, height: 200, count: 6, series: one([1, 2, null, 4, null, 5]), format: "number", references: [], endLabels: true });
    expect(l.lines[0]!.runs.map((r) => r.map((p) => p.index))).toEqual([[0, 1]]);
    expect(l.lines[0]!.lonely.map((p) => p.index)).toEqual([3, 5]);
    expect(l.lines[0]!.last!.index).toBe(5);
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
