// The XP & coins tab: XP per day and the year of finished tasks.
import type { RecordEngine } from "../../../core/data/engine";
import { localDateOf } from "../../../lib/dates/calendar";
import { BarChart, CalendarHeatmap, ChartCard, LineChart, ProgressRing } from "../../../ui/charts";
import { cachedLedger, gameData, gameWeekStart, type MetricsProject } from "../../progress";
import { coinWeeks, xpTab } from "../model/xpTab";
import { funFacts, WEEKDAY_NAMES } from "../model/funFacts";
import { formatDate } from "../../../lib/dates/format";
import { compactLength } from "../../tasks";

export default function XpTab({ engine, scope, name }: { engine: RecordEngine; scope: MetricsProject; name: string }) {
  const now = engine.now();
  const ledger = cachedLedger(engine, now);
  const tab = xpTab(ledger, gameData(engine), now, scope);
  const coins = coinWeeks(ledger, now, scope, gameWeekStart(engine));
  const facts = funFacts(gameData(engine), now, scope);
  const earnedAll = coins.earned.reduce((a, b) => a + b, 0);
  const spentAll = coins.spent.reduce((a, b) => a + b, 0);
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
      {scope === undefined && (
        <ChartCard
          title="Level"
          value={`Level ${ledger.level.level} · ${ledger.level.rankName}`}
          subtitle={`${ledger.xp} XP in all · ${ledger.level.toNext} to level ${ledger.level.level + 1}`}
        >
          <LineChart
            x={tab.levelDays}
            xType="day"
            curve="step"
            area
            series={[{ id: "total", label: "Total XP", values: tab.levelXp }]}
            reference={[{ value: tab.nextLevelXp, label: `Level ${ledger.level.level + 1}` }]}
            format="xp"
            label="Total XP over time"
          />
        </ChartCard>
      )}
      {scope === undefined ? (
        <ChartCard title="Coins earned vs spent" value={ledger.balance} subtitle={`balance · ${earnedAll} earned, ${spentAll} spent · by week`}>
          <BarChart
            x={coins.weeks}
            xType="week"
            series={[
              { id: "earned", label: "Earned", values: coins.earned },
              { id: "spent", label: "Spent", values: coins.spent, pattern: "hatch" },
            ]}
            label="Coins earned and spent per week, last 12 weeks"
            legend
          />
        </ChartCard>
      ) : (
        <ChartCard title="Coins earned" value={earnedAll} subtitle={`from ${name} · balance ${ledger.balance} (account-wide) · by week`}>
          <BarChart x={coins.weeks} xType="week" series={[{ id: "earned", label: "Earned", values: coins.earned }]} label={`Coins earned from ${name} per week, last 12 weeks`} />
        </ChartCard>
      )}
      {scope === undefined && (
        <ChartCard
          title="Rewards bought"
          value={tab.rewardsBought}
          empty={tab.rewards.length === 0}
          emptyTitle="Nothing bought yet"
          emptyHint="Spend coins in the shop on Progress — treats count as much as tasks."
          height={120}
        >
          <ul className="metrics-list">
            {tab.rewards.slice(0, 6).map((r) => (
              <li key={r.name}>
                <span>{r.name}</span>
                <span>
                  ×{r.count} · {r.coins} coins{r.vouchers > 0 ? ` · ${r.vouchers} ${r.vouchers === 1 ? "voucher" : "vouchers"}` : ""}
                </span>
              </li>
            ))}
          </ul>
        </ChartCard>
      )}
      {scope === undefined && (
        <ChartCard
          title="Quests done"
          value={tab.quests.drawn > 0 ? `${Math.round((tab.quests.done / tab.quests.drawn) * 100)}%` : undefined}
          subtitle={tab.quests.drawn > 0 ? `${tab.quests.done} of ${tab.quests.drawn} daily quests on active days` : undefined}
          empty={tab.quests.drawn === 0}
          emptyTitle="No quests yet"
          emptyHint="Daily quests show on Home and Progress when quests are on."
          height={140}
        >
          <ProgressRing value={tab.quests.done} max={tab.quests.drawn} caption="quests" label="Quests done" />
        </ChartCard>
      )}
      <ChartCard title="Completed" value={tab.completedYear} subtitle={`tasks${scope === undefined ? "" : ` in ${name}`} in the last year`} height={140}>
        <CalendarHeatmap values={tab.completed} today={localDateOf(now)} weekStart={gameWeekStart(engine)} label="Completed tasks per day, last year" />
      </ChartCard>
      <ChartCard title="Fun facts" subtitle="everything you’ve finished, XP or not" height={120}>
        <dl className="metrics-facts">
          {facts.weekday && (
            <div title={`${WEEKDAY_NAMES[facts.weekday.day]}: ${facts.weekday.points} points done in all`}>
              <dt>Most productive weekday</dt>
              <dd>{WEEKDAY_NAMES[facts.weekday.day]!.slice(0, 3)}</dd>
            </div>
          )}
          <div title={facts.frogs > 0 ? "Dreaded tasks done anyway" : "Mark a dreaded task as the frog"}>
            <dt>Frogs eaten</dt>
            <dd>{facts.frogs}</dd>
          </div>
          <div title="Your longest block of work so far">
            <dt>Longest sitting</dt>
            <dd>{facts.longest > 0 ? compactLength(facts.longest) : "—"}</dd>
          </div>
          {facts.biggest && (
            <div title={formatDate(facts.biggest.date)}>
              <dt>Biggest day</dt>
              <dd>{facts.biggest.count}</dd>
            </div>
          )}
          <div title={`${facts.points} points in all`}>
            <dt>Tasks done</dt>
            <dd>{facts.tasks}</dd>
          </div>
        </dl>
      </ChartCard>
    </div>
  );
}
