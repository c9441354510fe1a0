// The game's widgets: progress, today's quests with the weekly boss, the
// weekly streak and the weekly recap. The rules and figures are the game's;
// these only lay them out. With ADHD mode off each keeps its place and says
// what it will show once the mode is on.
import { useEffect, useState } from "react";
import { Link } from "react-router";
import { addDays } from "../../../../lib/dates/calendar";
import { CoinCount, ProgressBar, ProgressRing } from "../../../../ui/charts";
import { Field, Select } from "../../../../ui/Input";
import { StoneStack, gameWeekStart, plural, useGameData, useLedger, weeklyRecap } from "../../../progress";
import { WidgetShell, type WidgetContext } from "../WidgetShell";
import { comebackNote, comebackOfWeek } from "../../model/comeback";
import { questProgressText } from "../../model/quests";
import { BossSection } from "./BossSection";
import "./widgets.css";

/** Re-renders every `ms`: the quests' day can turn while the page is open. */
function useTick(ms: number): void {
  const [, setTick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setTick((n) => n + 1), ms);
    return () => clearInterval(timer);
  }, [ms]);
}

const OFF_TEXTS: Readonly<Record<string, readonly [title: string, what: string]>> = {
  progress: ["Progress", "Your level, XP and coins"],
  next: ["What next?", "Suggestions for what to do next"],
  quests: ["Today’s quests", "Daily quests and the weekly boss"],
  streak: ["Weekly streak", "Your weekly streak will"],
  recap: ["Weekly recap", "Weekly recaps"],
};

/** A game widget while ADHD mode is off: its place on the grid, and the way to turn the mode on. */
export function AdhdOffWidget({ ctx }: { ctx: WidgetContext }) {
  const [title, what] = OFF_TEXTS[ctx.widget.type] ?? ["Progress", "Your level, XP and coins"];
  return (
    <WidgetShell ctx={ctx} title={title} settings={null}>
      <div className="home-widget__empty">
        <span className="home-widget__empty-title">ADHD mode is off</span>
        <span className="home-widget__muted">
          {what} show once it’s on. <Link to="/settings#adhd-mode">Settings</Link>
        </span>
      </div>
    </WidgetShell>
  );
}

export function ProgressWidget({ ctx }: { ctx: WidgetContext }) {
  const { ledger } = useLedger();
  const full = ctx.widget.config.mode !== "compact";
  const { level, today } = ledger;
  const settings = (
    <Field label="Show">
      <Select size="sm" value={full ? "full" : "compact"} onChange={(e) => ctx.update({ mode: e.target.value })}>
        <option value="full">Full: the stone stack, level, coins and goal</option>
        <option value="compact">Compact: level, coins and goal in a row</option>
      </Select>
    </Field>
  );
  return (
    <WidgetShell ctx={ctx} title="Progress" link="/progress" settings={settings}>
      <div className={full ? "home-game" : "home-game home-game__row"}>
        {full && (
          <div className="home-game__stones">
            <StoneStack level={level.level} size={96} />
          </div>
        )}
        <div className="home-game__row">
          <ProgressRing value={today.xp} max={today.goal} size={full ? 72 : 40} thickness={full ? 7 : 5} label="Daily goal" {...(full ? { caption: "XP today" } : {})} />
          <div>
            <div className="home-game__level">
              Level {level.level} · {level.rankName}
            </div>
            <div className="home-widget__muted">
              {level.toNext.toLocaleString()} XP to level {level.level + 1}
            </div>
          </div>
          <CoinCount n={ledger.balance} />
        </div>
        <ProgressBar value={level.intoLevel} max={level.levelSize} label={`Progress to level ${level.level + 1}`} thin={!full} />
      </div>
    </WidgetShell>
  );
}

export function QuestsWidget({ ctx }: { ctx: WidgetContext }) {
  const { engine, ledger, settings } = useLedger();
  useTick(30_000);
  const won = ledger.quests.filter((q) => q.done).reduce((n, q) => n + q.coins, 0);
  const total = ledger.quests.reduce((n, q) => n + q.coins, 0);
  const all = ledger.quests.length > 0 && ledger.quests.every((q) => q.done);
  return (
    <WidgetShell ctx={ctx} title="Today’s quests" link="/progress" settings={null}>
      <div className="home-game">
        {!settings.quests ? (
          <p className="home-widget__muted">Quests are off. Turn them on in Settings → ADHD mode.</p>
        ) : (
          <>
            <ul className="home-game__list">
              {ledger.quests.map((q) => (
                <li key={q.key}>
                  <span className={q.done ? "home-game__done" : undefined}>{q.text}</span>
                  <span className="home-widget__muted">
                    {questProgressText(q)} · +{q.coins} 🪙
                  </span>
                </li>
              ))}
            </ul>
            {ledger.quests.length > 0 && <div className="home-widget__muted">{all ? `All three done! +${won} 🪙` : `${won} of ${total} 🪙 won today`}</div>}
          </>
        )}
        <BossSection engine={engine} ledger={ledger} />
      </div>
    </WidgetShell>
  );
}

export function StreakWidget({ ctx }: { ctx: WidgetContext }) {
  const { ledger } = useLedger();
  const streak = ledger.streak;
  const comeback = streak ? comebackOfWeek(ledger.bonuses, streak.thisWeek.start) : null;
  return (
    <WidgetShell ctx={ctx} title="Weekly streak" link="/progress" settings={null}>
      {streak ? (
        <div className="home-game">
          <div className="home-game__level">
            {streak.thisWeek.activeDays} of {streak.need} active days this week
          </div>
          <ProgressBar value={streak.thisWeek.activeDays} max={streak.need} label="Active days this week" />
          <div className="home-widget__muted">{streak.weeks === 0 ? "This week can start a streak." : `Streak: ${plural(streak.weeks, "week")}`}</div>
          {streak.thisWeek.frozen && <div className="home-widget__muted">A freeze covers this week.</div>}
          {comeback && <div className="home-widget__muted">{comebackNote(comeback)}</div>}
        </div>
      ) : (
        <p className="home-widget__muted">This week can start a streak.</p>
      )}
    </WidgetShell>
  );
}

export function RecapWidget({ ctx }: { ctx: WidgetContext }) {
  const { engine, ledger } = useLedger();
  const data = useGameData();
  const today = ledger.today.date;
  const weekStart = gameWeekStart(engine);
  const back = (new Date(`${today}T12:00:00`).getDay() - weekStart + 7) % 7;
  const thisWeek = addDays(today, -back);
  // On the first day of a week, last week is the one worth a look.
  const last = back === 0;
  const recap = weeklyRecap(ledger, data, last ? addDays(thisWeek, -7) : thisWeek, { tz: ledger.tz });
  return (
    <WidgetShell ctx={ctx} title="Weekly recap" link="/progress" settings={null}>
      <div className="home-game">
        <div className="home-game__level">{last ? "Last week" : "This week so far"}</div>
        <ul className="home-game__list">
          <li>
            <span>Tasks done</span>
            <span>{recap.tasks}</span>
          </li>
          <li>
            <span>XP</span>
            <span>{recap.xp.toLocaleString()}</span>
          </li>
          <li>
            <span>Coins</span>
            <span>{recap.coins.toLocaleString()}</span>
          </li>
          <li>
            <span>Frogs eaten</span>
            <span>{recap.frogs}</span>
          </li>
          <li>
            <span>Worked</span>
            <span>{recap.workedMinutes} min</span>
          </li>
        </ul>
        <div className="home-widget__muted">{recap.tasks === 0 ? "A fresh week: one small task is a fine start." : `Best day: ${recap.bestDay ? recap.bestDay.date : "—"}. Nice work.`}</div>
      </div>
    </WidgetShell>
  );
}
