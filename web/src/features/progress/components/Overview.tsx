// The Progress overview: level, today, quests and boss, streak, and how XP
// and coins work.
import { useState } from "react";
import { Link } from "react-router";
import { addDays } from "../../../lib/dates/calendar";
import { weekdayName } from "../../../lib/dates/labels";
import { CoinCount, ProgressBar, ProgressRing, SectionCard } from "../../../ui/charts";
import { Button, IconButton } from "../../../ui/Button";
import { Icon } from "../../../ui/Icon";
import { useHint } from "../../hints";
import type { GameData } from "../model/gameData";
import type { Ledger } from "../model/ledger";
import { weeklyRecap } from "../model/recap";
import { scopedLedger, type ScopedLedger } from "../model/scope";
import { weekStartDate } from "../model/streak";
import { formatWeekdayDate } from "../../../lib/dates/format";
import { formatLength } from "../../../lib/dates/time";
import { plural, streakText, vouchersText } from "../model/texts";
import { AccountWide } from "./AccountWide";
import { StoneStack } from "./StoneStack";
import type { ScopeChoice } from "./useMetricsProject";

const grouped = (n: number): string => n.toLocaleString();

const coinsText = (n: number): string => `${grouped(n)} ${n === 1 ? "coin" : "coins"}`;

function LevelCard({ ledger, scoped, name }: { ledger: Ledger; scoped: ScopedLedger | null; name: string }) {
  const { level } = ledger;
  return (
    <SectionCard title="Level" icon="trophy" action={scoped ? <AccountWide /> : undefined}>
      <div className="progress-level">
        <StoneStack level={level.level} size={112} label={`Your stone stack: ${level.rankName}, level ${level.level}`} />
        <div className="progress-level__text">
          <div className="progress-level__rank">{level.rankName}</div>
          <div className="progress-level__number">Level {level.level}</div>
          <ProgressBar value={level.intoLevel} max={level.levelSize} label={`Progress to level ${level.level + 1}`} />
          <div className="progress-muted">
            {grouped(level.toNext)} XP to level {level.level + 1} · {grouped(level.intoLevel)} / {grouped(level.levelSize)} XP
          </div>
          <Link to="/progress?tab=shop" replace className="progress-balance" aria-label={`${grouped(ledger.balance)} coins: open the shop`}>
            <CoinCount n={ledger.balance} />
          </Link>
          {ledger.vouchers > 0 && (
            <div className="progress-muted">
              <Icon name="voucher" size={14} /> {vouchersText(ledger.vouchers)}
            </div>
          )}
          {scoped && (
            <div className="progress-muted" data-testid="progress-scoped">
              From {name}: {grouped(scoped.xp)} XP · {coinsText(scoped.coins)} earned · {plural(scoped.count, "task")} done
            </div>
          )}
        </div>
      </div>
    </SectionCard>
  );
}

function TodayCard({ ledger, scoped, name }: { ledger: Ledger; scoped: ScopedLedger | null; name: string }) {
  const { today } = ledger;
  const shown = scoped ? scoped.today : today;
  const missing = today.goal - today.xp;
  return (
    <SectionCard title="Today" icon="today">
      <div className="progress-today">
        <ProgressRing value={shown.xp} max={today.goal} size={104} thickness={9} label="Daily goal" caption="XP today" />
        <div>
          <div className="progress-strong">
            {scoped ? `${grouped(scoped.today.xp)} XP from ${name}` : missing <= 0 ? "Goal reached" : `${grouped(missing)} XP to today’s goal`}
          </div>
          <div className="progress-muted">
            {plural(shown.count, "task")} done · {coinsText(shown.coins)} today
          </div>
          <div className="progress-muted">
            Goal {grouped(today.goal)} XP{today.auto ? " (auto)" : ""}
            {scoped ? ` · ${grouped(today.xp)} XP in all` : ""}
          </div>
        </div>
      </div>
    </SectionCard>
  );
}

function QuestsCard({ ledger, questsOn, scoped }: { ledger: Ledger; questsOn: boolean; scoped: boolean }) {
  const done = ledger.quests.filter((q) => q.done).length;
  const count = questsOn && ledger.quests.length > 0 ? <span className="progress-muted">{done} of {ledger.quests.length} done</span> : null;
  return (
    <SectionCard
      title="Today’s quests"
      icon="star"
      action={
        count || scoped ? (
          <span className="progress-card-actions">
            {scoped && <AccountWide />}
            {count}
          </span>
        ) : undefined
      }
    >
      {!questsOn ? (
        <p className="progress-muted">
          Quests are off. <Link to="/settings#adhd">Turn them on in Settings</Link>
        </p>
      ) : ledger.quests.length === 0 ? (
        <p className="progress-muted">No quests today.</p>
      ) : (
        <ul className="progress-quests">
          {ledger.quests.map((q) => (
            <li key={q.id} className={q.done ? "progress-quest is-done" : "progress-quest"} data-quest={q.id}>
              <span className="progress-quest__check" aria-hidden="true">
                {q.done && <Icon name="check" size={12} />}
              </span>
              <span className="progress-quest__text">{q.text}</span>
              {q.need > 1 && !q.done && (
                <span className="progress-muted">
                  {q.have}/{q.need}
                </span>
              )}
              <span className="progress-quest__coins">+{q.coins} 🪙</span>
            </li>
          ))}
        </ul>
      )}
      {ledger.boss && (
        <p className="progress-boss">
          <Icon name="flag" size={14} /> Boss: {ledger.boss.task.title || "Untitled"} ·{" "}
          {ledger.boss.beaten ? "Defeated" : `${ledger.boss.hp.done}/${ledger.boss.hp.total} hits`}
        </p>
      )}
    </SectionCard>
  );
}

function StreakCard({ ledger, scoped }: { ledger: Ledger; scoped: boolean }) {
  const streak = ledger.streak;
  if (!streak) return null;
  const week = streak.thisWeek;
  const active = new Set(
    [...ledger.xpByDay.entries()].filter(([, xp]) => xp > 0).map(([date]) => date),
  );
  const days = Array.from({ length: 7 }, (_, i) => addDays(week.start, i));
  const met = week.activeDays >= streak.need;
  return (
    <SectionCard title="Streak" icon="flag" action={scoped ? <AccountWide /> : undefined}>
      <div className="progress-strong">{streakText(streak.weeks)}</div>
      <div className="progress-muted">
        {met
          ? `This week counts: ${plural(week.activeDays, "active day")} (${streak.need} needed)`
          : `This week: ${week.activeDays} of ${streak.need} active days so far`}
        {streak.best > streak.weeks ? ` · best ${plural(streak.best, "week")}` : ""}
      </div>
      <ol className="progress-week" aria-label="This week">
        {days.map((date) => (
          <li
            key={date}
            className={["progress-day", active.has(date) && "is-active", date === ledger.today.date && "is-today"].filter(Boolean).join(" ")}
            title={date}
          >
            {weekdayName(date, "narrow")}
          </li>
        ))}
      </ol>
      <p className="progress-muted">
        A week with {plural(streak.need, "active day")} keeps the streak and pays 20 coins. One missed week a month is forgiven.
      </p>
    </SectionCard>
  );
}

/** Open until "Got it" records the hint; then a line that opens it again. */
function HowCard() {
  const { show, dismiss } = useHint("progress-how");
  const [open, setOpen] = useState(false);
  const expanded = show || open;
  return (
    <SectionCard
      title="How XP and coins work"
      icon="info"
      action={
        show ? (
          <Button size="sm" variant="secondary" onClick={dismiss}>
            Got it
          </Button>
        ) : (
          <IconButton icon={expanded ? "chevron-up" : "chevron-down"} label={expanded ? "Hide" : "Show"} size="sm" onClick={() => setOpen(!open)} aria-expanded={expanded} />
        )
      }
    >
      {expanded && (
        <>
          <p>
            <strong>Finish a task:</strong> 10 XP per size point — S 1 · M 2 · L 3 · XL 5 (unsized counts as S).
          </p>
          <p>
            <strong>Bonuses:</strong> +5 per 30 min worked on it · frog ×1.5 · started it (Just 5 minutes, a timer) +10 · open over a week +15 · first of the day +5 · 3+ subtasks +5.
          </p>
          <p>
            <strong>Coins:</strong> 1 for every 10 XP, plus quests, good weeks and the odd surprise drop. Spend them in the Shop.
          </p>
          <p className="progress-muted">Nothing is ever taken away: no penalties, no lost streaks for a bad day.</p>
        </>
      )}
    </SectionCard>
  );
}

function WeekCard({ ledger, data, scope }: { ledger: Ledger; data: GameData; scope: ScopeChoice }) {
  const recap = weeklyRecap(ledger, data, weekStartDate(ledger.today.date, ledger.weekStart), scope.scope === undefined ? {} : { projectId: scope.scope });
  const rows: [string, string][] = [
    ["Tasks", grouped(recap.tasks)],
    ["Points", grouped(recap.points)],
    ["XP", grouped(recap.xp)],
    ["Coins earned", grouped(recap.coins)],
    ["Worked", recap.workedMinutes < 1 ? "–" : formatLength(Math.round(recap.workedMinutes))],
    ["Frogs eaten", grouped(recap.frogs)],
    ["Quests done", grouped(recap.quests)],
    ["Coins spent", grouped(recap.spent)],
  ];
  return (
    <SectionCard title={scope.scope === undefined ? "This week" : `This week in ${scope.name}`} icon="chart">
      <dl className="progress-recap">
        {rows.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      {recap.bestDay && (
        <p className="progress-muted">
          Best day: {formatWeekdayDate(recap.bestDay.date, { longWeekday: true })} with {grouped(recap.bestDay.xp)} XP.
        </p>
      )}
    </SectionCard>
  );
}

export function Overview({ ledger, data, questsOn, scope }: { ledger: Ledger; data: GameData; questsOn: boolean; scope: ScopeChoice }) {
  const scoped = scope.scope === undefined ? null : scopedLedger(ledger, scope.scope);
  return (
    <div className="progress-grid">
      <LevelCard ledger={ledger} scoped={scoped} name={scope.name} />
      <TodayCard ledger={ledger} scoped={scoped} name={scope.name} />
      <QuestsCard ledger={ledger} questsOn={questsOn} scoped={scoped !== null} />
      <StreakCard ledger={ledger} scoped={scoped !== null} />
      <WeekCard ledger={ledger} data={data} scope={scope} />
      <HowCard />
    </div>
  );
}
