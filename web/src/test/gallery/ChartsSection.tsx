// The charts of the kit with fixed sample numbers, so screenshots compare.
import { BarChart, CalendarHeatmap, ChartCard, CoinCount, LineChart, ProgressBar, ProgressRing, SectionCard } from "../../ui/charts";

const WEEK = ["2025-06-02", "2025-06-03", "2025-06-04", "2025-06-05", "2025-06-06", "2025-06-07", "2025-06-08"];
const MONTHS = ["2024-07", "2024-08", "2024-09", "2024-10", "2024-11", "2024-12", "2025-01", "2025-02", "2025-03", "2025-04", "2025-05", "2025-06"];
const HEAT_END = "2025-06-14";

/** Repeatable “random” numbers: the same picture on every run. */
function wave(i: number, k: number): number {
  return Math.abs(Math.sin(i * 12.9898 + k * 78.233) * 43758.5453) % 1;
}

function heatValues(): Record<string, number> {
  const values: Record<string, number> = {};
  const end = Date.UTC(2025, 5, 14);
  for (let i = 0; i < 371; i++) {
    const r = wave(i, 3);
    if (r < 0.35) continue;
    values[new Date(end - i * 86_400_000).toISOString().slice(0, 10)] = Math.round(r * r * 6 * 10) / 10;
  }
  return values;
}

const HEAT = heatValues();

export function ChartsSection() {
  return (
    <div className="g-charts" id="charts">
      <ChartCard title="Hours per day" subtitle="2–8 June" value="23.4 h">
        <BarChart
          label="Hours per day"
          x={WEEK}
          series={[
            { id: "garden", label: "Garden", values: [1.5, 2, 0.5, null, 3, 1, 0.75] },
            { id: "writing", label: "Writing", values: [2, 1.25, 3, 2.5, 1, null, 0.5] },
            { id: "admin", label: "Admin", values: [0.5, 0.25, 1, 1.5, 0.5, null, null] },
          ]}
          format="hours"
          average
          target={{ value: 4, label: "Goal" }}
          legend
        />
      </ChartCard>
      <ChartCard title="XP per month" value={<CoinCount n={1234} />}>
        <LineChart
          label="XP per month"
          x={MONTHS}
          xType="month"
          series={[
            { id: "earned", label: "Earned", values: MONTHS.map((_, i) => Math.round(900 + wave(i, 1) * 14_000)) },
            { id: "spent", label: "Spent", values: MONTHS.map((_, i) => (i === 4 ? null : Math.round(300 + wave(i, 2) * 5_000))) },
          ]}
          format="xp"
          area
          reference={[{ value: 8_000, label: "Plan", kind: "target" }]}
        />
      </ChartCard>
      <ChartCard title="Sprint velocity" subtitle="Points per sprint, grouped">
        <BarChart
          label="Sprint velocity"
          x={["Sprint 14", "Sprint 15", "Sprint 16", "Sprint 17"]}
          xType="category"
          stacked={false}
          series={[
            { id: "planned", label: "Planned", values: [21, 18, 24, 20] },
            { id: "done", label: "Done", values: [17, 18, 19, 22] },
          ]}
          format="points"
          textured
          legend
        />
      </ChartCard>
      <ChartCard title="Focus days" subtitle="The last year, day by day" height={150}>
        <CalendarHeatmap label="Focus hours" values={HEAT} end={HEAT_END} today={HEAT_END} format="hours" />
      </ChartCard>
      <SectionCard title="Goals" icon="target" action={<CoinCount n={1} />}>
        <div className="g-row">
          <ProgressRing label="Daily XP" value={140} max={200} format="xp" caption="today" />
          <ProgressRing label="Focus" value={4} max={4} size={72} thickness={8} caption="sessions" color="var(--color-success)" />
          <ProgressRing label="Weekly review" value={0} max={1} size={72} thickness={8}>
            0%
          </ProgressRing>
        </div>
        <div className="g-stack">
          <ProgressBar label="Quest: three frogs" value={2} max={3} />
          <ProgressBar label="Level 7" value={340} max={500} thin />
        </div>
      </SectionCard>
      <div className="g-stack">
        <ChartCard title="Loading" loading height={120} />
        <ChartCard title="Nothing yet" empty emptyHint="Finish a focus session to see it here." height={120} />
      </div>
    </div>
  );
}
