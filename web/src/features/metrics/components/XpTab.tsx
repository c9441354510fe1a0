// The XP & coins tab: XP per day and the year of finished tasks.
import type { RecordEngine } from "../../../core/data/engine";
import { localDateOf } from "../../../lib/dates/calendar";
import { BarChart, CalendarHeatmap, ChartCard } from "../../../ui/charts";
import { cachedLedger, gameData, gameWeekStart, type MetricsProject } from "../../progress";
import { xpTab } from "../model/xpTab";

export default function XpTab({ engine, scope, name }: { engine: RecordEngine; scope: MetricsProject; name: string }) {
  const now = engine.now();
  const ledger = cachedLedger(engine, now);
  const tab = xpTab(ledger, gameData(engine), now, scope);
  if (!tab.started) return <ChartCard title="XP per day" empty emptyTitle="Nothing yet" emptyHint="Finish a task with ADHD mode on and your XP shows up here." />;
  if (scope !== undefined && tab.scopedXp === 0 && tab.completedYear === 0) {
    return (
      <ChartCard
        title="XP per day"
        empty
        emptyTitle={`Nothing done in ${name} yet`}
        emptyHint="Finish one of its tasks and what it earned shows up here. Your level, coins and quests are account-wide: clear the filter to see them."
      />
    );
  }
  return (
    <div className="metrics-grid">
      <ChartCard
        title="XP per day"
        value={`${tab.xpTotal} XP`}
        subtitle={scope === undefined ? `last 30 days · daily goal ${tab.goal} XP` : `last 30 days · from ${name} · ${tab.scopedXp} XP in all`}
      >
        <BarChart
          x={tab.days}
          xType="day"
          series={[{ id: "xp", label: "XP", values: tab.xp }]}
          format="xp"
          label="XP per day, last 30 days"
          {...(scope === undefined ? { target: { value: tab.goal, label: "Daily goal" } } : {})}
        />
      </ChartCard>
      <ChartCard title="Completed" value={tab.completedYear} subtitle={`tasks${scope === undefined ? "" : ` in ${name}`} in the last year`} height={140}>
        <CalendarHeatmap values={tab.completed} today={localDateOf(now)} weekStart={gameWeekStart(engine)} label="Completed tasks per day, last year" />
      </ChartCard>
    </div>
  );
}
