// The history of everything earned and spent, newest first, grouped by day,
// with Undo on purchases of the last 24 hours.
import { useState } from "react";
import type { RecordEngine } from "../../../core/data/engine";
import { formatDate } from "../../../lib/dates/format";
import { addDays } from "../../../lib/dates/calendar";
import { Button } from "../../../ui/Button";
import { Segmented } from "../../../ui/Segmented";
import { EmptyState } from "../../../ui/EmptyState";
import { Icon, type IconName } from "../../../ui/Icon";
import type { Award } from "../model/awards";
import type { Bonus, Ledger } from "../model/ledger";
import type { RedemptionView } from "../model/records";
import { COIN, gainsText } from "../model/texts";
import { scopedLedger, type MetricsProject } from "../model/scope";
import { dayOf } from "../model/zoneDays";
import type { ScopeChoice } from "./useMetricsProject";
import { UNDO_PURCHASE_MS, undoPurchase } from "./redeem";

type Show = "all" | "tasks" | "bonuses" | "purchases";
type Entry = { kind: "task"; at: number; key: string; award: Award } | { kind: "bonus"; at: number; key: string; bonus: Bonus } | { kind: "purchase"; at: number; key: string; redemption: RedemptionView };

const RANK_OF_KIND = { purchase: 0, bonus: 1, task: 2 } as const;
const PAGE = 60;

/** The entries to show; a project scope keeps its tasks and their boss bonuses, and no purchases. */
export function historyEntries(ledger: Ledger, show: Show, scope: MetricsProject = undefined): Entry[] {
  const out: Entry[] = [];
  const scoped = scope === undefined ? null : scopedLedger(ledger, scope);
  const awards = scoped ? scoped.awards : ledger.awards;
  const bonuses = scoped ? scoped.bossBonuses : ledger.bonuses;
  if (show === "all" || show === "tasks") for (const a of awards) out.push({ kind: "task", at: a.at, key: a.key, award: a });
  if (show === "all" || show === "bonuses") for (const b of bonuses) out.push({ kind: "bonus", at: b.at, key: b.key, bonus: b });
  if (!scoped && (show === "all" || show === "purchases")) for (const r of ledger.redemptions) out.push({ kind: "purchase", at: r.at, key: r.id, redemption: r });
  return out.sort((a, b) => b.at - a.at || RANK_OF_KIND[a.kind] - RANK_OF_KIND[b.kind] || (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
}

const BONUS_ICON: Record<Bonus["kind"], IconName> = { quest: "star", boss: "trophy", week: "flag", comeback: "sparkle" };
const BONUS_KIND: Record<Bonus["kind"], string> = { quest: "Daily quest", boss: "Weekly boss", week: "Good week", comeback: "Welcome back" };
const SIZE: Record<string, string> = { s: "Size S", m: "Size M", l: "Size L", xl: "Size XL", open: "Open-ended" };

function time(at: number): string {
  return new Date(at).toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
}

function TaskEntry({ award }: { award: Award }) {
  const [open, setOpen] = useState(false);
  const o = award.occurrence;
  const lucky = award.drop?.kind === "coins" ? award.drop.coins : 0;
  const meta = [o.effort ? SIZE[o.effort] : "Unsized", o.frog && "Frog", o.subtask && "Subtask", o.kind === "rep" && "Repeating"].filter(Boolean).join(" · ");
  return (
    <li className="history-entry">
      <button type="button" className="history-entry__row" aria-expanded={open} onClick={() => setOpen(!open)}>
        <Icon name="check" size={14} />
        <span className="history-entry__title">{o.title || "Untitled"}</span>
        <span className="progress-muted">{meta}</span>
        {award.drop && <span className="history-chip">{award.drop.kind === "voucher" ? "Voucher found" : `Lucky find +${lucky} ${COIN}`}</span>}
        <span className="history-entry__amount">{gainsText(award.xp, award.coins) || "–"}</span>
        <span className="progress-muted">{time(award.at)}</span>
      </button>
      {open && (
        <ul className="history-parts">
          {award.parts.map((p) => (
            <li key={p.label}>
              {p.label} +{p.xp} XP
            </li>
          ))}
          <li>
            Coins {award.coins - lucky}
            {lucky > 0 && ` + ${lucky} lucky`}
          </li>
        </ul>
      )}
    </li>
  );
}

function BonusEntry({ bonus }: { bonus: Bonus }) {
  return (
    <li className="history-entry">
      <div className="history-entry__row">
        <Icon name={BONUS_ICON[bonus.kind]} size={14} />
        <span className="history-entry__title">{bonus.kind === "quest" ? `Quest: ${bonus.label}` : bonus.label}</span>
        <span className="progress-muted">{BONUS_KIND[bonus.kind]}</span>
        <span className="history-entry__amount">
          +{bonus.coins} {COIN}
        </span>
        <span className="progress-muted">{time(bonus.at)}</span>
      </div>
    </li>
  );
}

function PurchaseEntry({ engine, r, now }: { engine: RecordEngine; r: RedemptionView; now: number }) {
  const claim = !r.voucher && r.cost === 0;
  return (
    <li className="history-entry">
      <div className="history-entry__row">
        <Icon name="gift" size={14} />
        <span className="history-entry__title">{r.name}</span>
        <span className="progress-muted">{r.voucher ? "Paid with a voucher" : claim ? "Rank reward" : "Bought"}</span>
        <span className="history-entry__amount">{r.voucher ? "Voucher" : claim ? "Claimed" : `−${r.cost.toLocaleString()} ${COIN}`}</span>
        <span className="progress-muted">{time(r.at)}</span>
        {now - r.at <= UNDO_PURCHASE_MS && (
          <Button size="xs" variant="ghost" onClick={() => void undoPurchase(engine, r)}>
            Undo
          </Button>
        )}
      </div>
    </li>
  );
}

function dayHeading(date: string, today: string): string {
  if (date === today) return "Today";
  if (date === addDays(today, -1)) return "Yesterday";
  return formatDate(date, { year: date.slice(0, 4) !== today.slice(0, 4) });
}

const EMPTY: Record<Show, [string, string]> = {
  purchases: ["Nothing bought yet", "What you buy in the Shop shows here."],
  bonuses: ["No bonuses yet", "Quests, good weeks and comebacks show up here."],
  tasks: ["Nothing here yet", "Finish a task and it shows up here with what it earned."],
  all: ["Nothing here yet", "Finish a task and it shows up here with what it earned."],
};

const SCOPED_EMPTY: Record<Show, [string, string]> = {
  ...EMPTY,
  bonuses: ["No bonuses yet", "Only a weekly boss is one project’s bonus; the others are account-wide."],
  tasks: ["Nothing earned here yet", "Finish one of its tasks and it shows up here with what it earned."],
  all: ["Nothing earned here yet", "Finish one of its tasks and it shows up here with what it earned."],
};

export function History({ engine, ledger, scope }: { engine: RecordEngine; ledger: Ledger; scope: ScopeChoice }) {
  const [chosen, setShow] = useState<Show>("all");
  const [limit, setLimit] = useState(PAGE);
  const scoped = scope.scope !== undefined;
  // A scope has no purchases to show: a choice of them falls back to everything.
  const show: Show = scoped && chosen === "purchases" ? "all" : chosen;
  const entries = historyEntries(ledger, show, scope.scope);
  const empty = (scoped ? SCOPED_EMPTY : EMPTY)[show];
  const now = engine.now();
  const groups: { date: string; entries: Entry[] }[] = [];
  for (const e of entries.slice(0, limit)) {
    const date = dayOf(e.at, ledger.tz);
    const last = groups[groups.length - 1];
    if (last && last.date === date) last.entries.push(e);
    else groups.push({ date, entries: [e] });
  }
  return (
    <div className="progress-history">
      <Segmented
        label="Show"
        value={show}
        onChange={(v) => {
          setShow(v);
          setLimit(PAGE);
        }}
        options={[
          { value: "all", label: "All" },
          { value: "tasks", label: "Tasks" },
          { value: "bonuses", label: "Bonuses" },
          ...(scoped ? [] : [{ value: "purchases" as const, label: "Purchases" }]),
        ]}
      />
      {scoped && <p className="progress-muted">Quests, good weeks, comebacks and purchases aren’t any one project’s: clear the filter to see them.</p>}
      {entries.length === 0 ? (
        <EmptyState icon="list" title={empty[0]} hint={empty[1]} compact />
      ) : (
        groups.map((g) => (
          <section key={g.date} className="history-day">
            <h3 className="history-day__title">{dayHeading(g.date, ledger.today.date)}</h3>
            <ul className="history-list">
              {g.entries.map((e) =>
                e.kind === "task" ? (
                  <TaskEntry key={e.key} award={e.award} />
                ) : e.kind === "bonus" ? (
                  <BonusEntry key={e.key} bonus={e.bonus} />
                ) : (
                  <PurchaseEntry key={e.key} engine={engine} r={e.redemption} now={now} />
                ),
              )}
            </ul>
          </section>
        ))
      )}
      {entries.length > limit && (
        <Button variant="ghost" onClick={() => setLimit(limit + PAGE)}>
          Show more
        </Button>
      )}
    </div>
  );
}
