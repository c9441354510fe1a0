// The ledger kept in memory and updated from what changed: a completion, a
// block, a session or a redemption touches its task's awards, its days and
// their quests, and the totals are summed again from per-day figures. It is
// still derived from the records alone and equals the ledger worked out from
// scratch. Changes that reach every award (projects, routines, the `adhd`
// settings, the zone, the week start, the first block ever made) build it
// afresh.
import type { RecordEngine } from "../../../core/data/engine";
import { lowerBound } from "../../../lib/sortedIndex";
import { cachedAward, countsForXp, openWork, workedOf, type Award, type WorkedMinutes } from "./awards";
import type { Interval } from "./intervals";
import type { Bonus, Ledger } from "./ledger";
import { assembleLedger, bossBonus, dayTotals, pickBoss, questBonus, type DayTotals } from "./ledgerParts";
import { byDoneAtThenKey, compareCandidates, legacyOccurrences, taskOccurrence, type CompletionOccurrence, type OccurrenceCandidate } from "./occurrences";
import { fiveStartsByDay, focusDays, pastQuests, todayQuests } from "./questDays";
import { supplyOf, type QuestDay, type QuestState } from "./quests";
import { readRedemptions, type RedemptionView } from "./records";
import { gameSettingsFields, questLockField, type AdhdSettings } from "./settings";
import { weekStartDate } from "./streak";
import { TrackedRecords } from "./trackedRecords";
import { dayOf } from "./zoneDays";
import type { Task } from "../../tasks";

type Fields = { readonly [field: string]: unknown };

// Past this many changed records at once (a first sync, an import) reading
// everything again is as quick.
const FOLLOW_LIMIT = 5000;
// Past this many awards added or removed at once the list is sorted again instead.
const SPLICE_LIMIT = 256;

const NO_FOCUS: [number, number][] = [];
const NO_FIVES: number[] = [];

interface QuestEntry {
  entry: { date: string; quests: QuestState[] };
  bonuses: Bonus[];
  /** A bonus dated now for want of an instant of its own. */
  datedNow: boolean;
}

function sameSettings(a: AdhdSettings, b: AdhdSettings): boolean {
  for (const key of Object.keys(a) as (keyof AdhdSettings)[]) if (a[key] !== b[key]) return false;
  return true;
}

const sameWorked = (a: WorkedMinutes, b: WorkedMinutes): boolean => a.calendar === b.calendar && a.session === b.session && a.length === b.length;

function sameNumbers(a: readonly (readonly number[])[] | readonly number[] | undefined, b: typeof a): boolean {
  return JSON.stringify(a ?? null) === JSON.stringify(b ?? null);
}

function insertSorted<T>(list: T[], item: T, compare: (a: T, b: T) => number): void {
  list.splice(lowerBound(list, item, compare), 0, item);
}

function removeItem<T>(list: T[], item: T): void {
  const i = list.indexOf(item);
  if (i >= 0) list.splice(i, 1);
}

const byText = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);
const byAtThenKey = (a: Award, b: Award): number => a.at - b.at || byText(a.key, b.key);

/** What one round of changes touched. */
interface Touched {
  /** Tasks whose own occurrence may have changed. */
  sources: Set<string>;
  /** Legacy completion records whose occurrences may have changed. */
  legacy: Set<string>;
  /** Tasks whose awards' context (worked minutes, subtasks) may have changed. */
  work: Set<string>;
  focus: boolean;
  redemptions: boolean;
  questDates: Set<string>;
}

const untouched = (): Touched => ({ sources: new Set(), legacy: new Set(), work: new Set(), focus: false, redemptions: false, questDates: new Set() });

export class TrackedLedger {
  private version: number;
  readonly base: number;
  private readonly records: TrackedRecords;
  private now: number;
  private today: string;
  private gameFields: Fields;

  private readonly taskCandidates = new Map<string, OccurrenceCandidate>();
  private readonly legacyCandidates = new Map<string, OccurrenceCandidate[]>();
  /** Task id → legacy records whose occurrences read that task. */
  private readonly legacyRefs = new Map<string, Set<string>>();
  private readonly candidates = new Map<string, OccurrenceCandidate[]>();
  private readonly winners = new Map<string, CompletionOccurrence>();
  /** The standing occurrences of each task, in list order: each one's window opens at the one before. */
  private readonly byTask = new Map<string, CompletionOccurrence[]>();
  private readonly worked = new Map<CompletionOccurrence, WorkedMinutes>();
  private readonly dayOfOccurrence = new Map<CompletionOccurrence, string>();
  /** The counted occurrences of each date, in list order. */
  private readonly dayOccurrences = new Map<string, CompletionOccurrence[]>();
  private readonly awards = new Map<CompletionOccurrence, Award>();
  private awardList: Award[] = [];
  private readonly dayAwards = new Map<string, Award[]>();
  private readonly totals = new Map<string, DayTotals>();
  /** Dates with counted awards, in order. */
  private readonly dates: string[] = [];
  private readonly bossBonuses = new Map<string, Bonus>();

  private focus = new Map<string, [number, number][]>();
  private fives = new Map<string, number[]>();
  private questDateList: string[] | null = null;
  private readonly questCache = new Map<string, QuestEntry>();
  private redemptions: RedemptionView[] = [];

  constructor(
    engine: RecordEngine,
    readonly settings: AdhdSettings,
    readonly tz: string | null,
    readonly weekStart: number,
    now: number,
  ) {
    this.version = this.base = engine.recordsVersion;
    this.records = new TrackedRecords(engine, settings);
    this.now = now;
    this.today = dayOf(now, tz);
    this.gameFields = gameSettingsFields(engine);
    const touched = untouched();
    for (const t of this.records.live.values()) if (t.done) touched.sources.add(t.id);
    for (const id of this.records.completions.keys()) touched.legacy.add(id);
    touched.focus = true;
    touched.redemptions = true;
    this.update(engine, touched);
  }

  /** Whether this ledger counts with these settings, in this zone and week. */
  fits(settings: AdhdSettings, tz: string | null, weekStart: number): boolean {
    return this.tz === tz && this.weekStart === weekStart && sameSettings(this.settings, settings);
  }

  /** Folds in the records changed since the last call and moves to `now`; false when it has to be built afresh. */
  advance(engine: RecordEngine, now: number): boolean {
    const changes = engine.changedSince(this.version);
    if (changes === null) return false;
    const byType = new Map<string, Set<string>>();
    for (const c of changes) {
      let ids = byType.get(c.type);
      if (!ids) byType.set(c.type, (ids = new Set()));
      ids.add(c.id);
    }
    if (byType.has("project") || byType.has("routine")) return false;
    let relevant = 0;
    for (const type of ["task", "block", "session", "completion", "redemption"]) relevant += byType.get(type)?.size ?? 0;
    if (relevant > FOLLOW_LIMIT) return false;
    const touched = untouched();
    const records = this.records;
    for (const id of byType.get("block") ?? []) {
      const tasks = records.applyBlock(id, engine.get("block", id));
      if (tasks === null) return false;
      for (const t of tasks) touched.work.add(t);
    }
    for (const id of byType.get("task") ?? []) {
      const { before, after, wasLive, isLive } = records.applyTask(id, engine.get("task", id));
      touched.sources.add(id);
      touched.work.add(id);
      if (ancestry(before, wasLive) !== ancestry(after, isLive)) for (const d of records.descendants(id)) touched.sources.add(d);
      for (const r of this.legacyRefs.get(id) ?? []) touched.legacy.add(r);
      if (before?.parentId) touched.work.add(before.parentId);
      if (after?.parentId) touched.work.add(after.parentId);
      if (records.focusTaskIds.has(id) && records.sessionsCount(before) !== records.sessionsCount(after)) touched.focus = true;
    }
    const sessions = byType.get("session");
    if (sessions) {
      for (const t of records.readSessions(engine, sessions)) touched.work.add(t);
      touched.focus = true;
    }
    for (const id of byType.get("completion") ?? []) {
      records.applyCompletion(id, engine.get("completion", id));
      touched.legacy.add(id);
    }
    if (byType.has("redemption")) touched.redemptions = true;
    if (byType.get("setting")?.has("game")) {
      const fields = gameSettingsFields(engine);
      for (const date of changedLocks(this.gameFields, fields)) touched.questDates.add(date);
      this.gameFields = fields;
    }
    this.version = engine.recordsVersion;

    if (now !== this.now) {
      const low = Math.min(now, this.now);
      for (const s of records.openSessions) if (s.taskId !== null) touched.work.add(s.taskId);
      // Awards finished after the earlier instant have windows that reached to it.
      for (let i = this.awardList.length - 1; i >= 0 && this.awardList[i]!.at > low; i--) touched.work.add(this.awardList[i]!.occurrence.taskId);
      if (records.focusHorizon > low) touched.focus = true;
      for (const [date, q] of this.questCache) if (q.datedNow) touched.questDates.add(date);
      this.now = now;
      const today = dayOf(now, this.tz);
      if (today !== this.today) {
        touched.questDates.add(this.today);
        this.today = today;
        this.questDateList = null;
      }
    }
    this.update(engine, touched);
    return true;
  }

  private counted(o: CompletionOccurrence): boolean {
    const epoch = this.settings.epoch;
    return epoch !== null && o.doneAt >= epoch && countsForXp(o, this.settings);
  }

  private update(engine: RecordEngine, touched: Touched): void {
    const dirtyDays = new Set<string>();
    const bossTasks = new Set<string>();
    this.updateOccurrences(touched, dirtyDays, bossTasks);
    this.updateWorked(touched.work, dirtyDays);
    this.updateDays(dirtyDays, bossTasks);
    for (const d of dirtyDays) touched.questDates.add(d);
    for (const taskId of bossTasks) this.updateBoss(taskId);
    this.updateQuests(touched);
    if (touched.redemptions) {
      const epoch = this.settings.epoch;
      this.redemptions = epoch === null ? [] : readRedemptions(engine).filter((r) => r.at >= epoch);
    }
  }

  private updateOccurrences(touched: Touched, dirtyDays: Set<string>, bossTasks: Set<string>): void {
    const records = this.records;
    const keys = new Set<string>();
    for (const id of touched.sources) {
      const task = records.live.get(id);
      const occurrence = task?.done ? taskOccurrence(task, records) : null;
      const old = this.taskCandidates.get(id);
      if ((old?.occurrence ?? null) === occurrence) continue;
      if (old) {
        this.dropCandidate(old);
        keys.add(old.occurrence.key);
        this.taskCandidates.delete(id);
      }
      if (occurrence) {
        const candidate: OccurrenceCandidate = { occurrence, rank: 0, id, index: -1 };
        this.addCandidate(candidate);
        keys.add(occurrence.key);
        this.taskCandidates.set(id, candidate);
      }
    }
    for (const id of touched.legacy) {
      for (const old of this.legacyCandidates.get(id) ?? []) {
        this.dropCandidate(old);
        keys.add(old.occurrence.key);
        const refs = this.legacyRefs.get(old.occurrence.taskId);
        refs?.delete(id);
        if (refs?.size === 0) this.legacyRefs.delete(old.occurrence.taskId);
      }
      this.legacyCandidates.delete(id);
      const record = records.completions.get(id);
      if (!record) continue;
      const list = legacyOccurrences(record, records).map(({ occurrence, index }): OccurrenceCandidate => ({ occurrence, rank: 1, id, index }));
      for (const c of list) {
        this.addCandidate(c);
        keys.add(c.occurrence.key);
        let refs = this.legacyRefs.get(c.occurrence.taskId);
        if (!refs) this.legacyRefs.set(c.occurrence.taskId, (refs = new Set()));
        refs.add(id);
      }
      if (list.length > 0) this.legacyCandidates.set(id, list);
    }
    for (const key of keys) {
      let best: OccurrenceCandidate | undefined;
      for (const c of this.candidates.get(key) ?? []) if (!best || compareCandidates(c, best) < 0) best = c;
      const before = this.winners.get(key);
      const after = best?.occurrence;
      if (before === after) continue;
      if (before) this.dropWinner(before, touched.work, dirtyDays, bossTasks);
      if (after) this.addWinner(after, touched.work, dirtyDays, bossTasks);
    }
  }

  private addCandidate(c: OccurrenceCandidate): void {
    const list = this.candidates.get(c.occurrence.key);
    if (list) list.push(c);
    else this.candidates.set(c.occurrence.key, [c]);
  }

  private dropCandidate(c: OccurrenceCandidate): void {
    const list = this.candidates.get(c.occurrence.key);
    if (!list) return;
    removeItem(list, c);
    if (list.length === 0) this.candidates.delete(c.occurrence.key);
  }

  private dropWinner(o: CompletionOccurrence, work: Set<string>, dirtyDays: Set<string>, bossTasks: Set<string>): void {
    this.winners.delete(o.key);
    const list = this.byTask.get(o.taskId);
    if (list) {
      removeItem(list, o);
      if (list.length === 0) this.byTask.delete(o.taskId);
    }
    work.add(o.taskId);
    bossTasks.add(o.taskId);
    this.worked.delete(o);
    const day = this.dayOfOccurrence.get(o);
    if (day === undefined) return;
    this.dayOfOccurrence.delete(o);
    const dayList = this.dayOccurrences.get(day);
    if (dayList) removeItem(dayList, o);
    dirtyDays.add(day);
  }

  private addWinner(o: CompletionOccurrence, work: Set<string>, dirtyDays: Set<string>, bossTasks: Set<string>): void {
    this.winners.set(o.key, o);
    const list = this.byTask.get(o.taskId);
    if (list) insertSorted(list, o, byDoneAtThenKey);
    else this.byTask.set(o.taskId, [o]);
    work.add(o.taskId);
    bossTasks.add(o.taskId);
    if (!this.counted(o)) return;
    const day = dayOf(o.doneAt, this.tz);
    this.dayOfOccurrence.set(o, day);
    const dayList = this.dayOccurrences.get(day);
    if (dayList) insertSorted(dayList, o, byDoneAtThenKey);
    else this.dayOccurrences.set(day, [o]);
    dirtyDays.add(day);
  }

  /** Worked minutes of the counted occurrences of some tasks; their days are worked out again. */
  private updateWorked(tasks: ReadonlySet<string>, dirtyDays: Set<string>): void {
    const openByTask: Map<string, Interval[]> = openWork(this.records, this.now);
    for (const taskId of tasks) {
      let from = -Infinity;
      for (const o of this.byTask.get(taskId) ?? []) {
        const day = this.dayOfOccurrence.get(o);
        if (day !== undefined) {
          const w = workedOf(o, from, this.records, this.now, openByTask);
          const before = this.worked.get(o);
          if (!before || !sameWorked(before, w)) this.worked.set(o, w);
          // Its subtasks may have changed too: the day is worked out again either way.
          dirtyDays.add(day);
        }
        from = o.doneAt;
      }
    }
  }

  private updateDays(dirtyDays: ReadonlySet<string>, bossTasks: Set<string>): void {
    const records = this.records;
    const added: Award[] = [];
    const removed: Award[] = [];
    for (const day of dirtyDays) {
      const list = this.dayOccurrences.get(day) ?? [];
      const dayAwards: Award[] = [];
      for (let i = 0; i < list.length; i++) {
        const o = list[i]!;
        const award = cachedAward(o, {
          worked: this.worked.get(o)!,
          firstToday: i === 0,
          liveSubtasks: records.children.get(o.taskId)?.length ?? 0,
          drops: this.settings.drops,
          day,
        });
        dayAwards.push(award);
      }
      const old = new Set(this.dayAwards.get(day));
      for (const a of dayAwards) if (!old.delete(a)) added.push(a);
      for (const a of old) removed.push(a);
      const at = lowerBound(this.dates, day, byText);
      const listed = this.dates[at] === day;
      if (list.length === 0) {
        this.dayOccurrences.delete(day);
        this.dayAwards.delete(day);
        this.totals.delete(day);
        if (listed) this.dates.splice(at, 1);
      } else {
        this.dayAwards.set(day, dayAwards);
        this.totals.set(day, dayTotals(day, dayAwards));
        if (!listed) this.dates.splice(at, 0, day);
      }
      if (listed !== list.length > 0) this.questDateList = null;
    }
    for (const a of removed) {
      if (this.awards.get(a.occurrence) === a) this.awards.delete(a.occurrence);
      bossTasks.add(a.occurrence.taskId);
    }
    for (const a of added) {
      this.awards.set(a.occurrence, a);
      bossTasks.add(a.occurrence.taskId);
    }
    if (added.length + removed.length > SPLICE_LIMIT) {
      this.awardList = [...this.awards.values()].sort(byAtThenKey);
      return;
    }
    for (const a of removed) {
      const i = lowerBound(this.awardList, a, byAtThenKey);
      if (this.awardList[i] === a) this.awardList.splice(i, 1);
    }
    for (const a of added) insertSorted(this.awardList, a, byAtThenKey);
  }

  /** The boss bonus of a task: paid by its first counted award while it is set as a boss. */
  private updateBoss(taskId: string): void {
    let bonus: Bonus | null = null;
    for (const o of this.byTask.get(taskId) ?? []) {
      const award = this.awards.get(o);
      if (award && (bonus = bossBonus(award))) break;
    }
    if (bonus) this.bossBonuses.set(taskId, bonus);
    else this.bossBonuses.delete(taskId);
  }

  private updateQuests(touched: Touched): void {
    const { settings, records, tz, now } = this;
    const epoch = settings.epoch;
    if (epoch === null || !settings.quests) return;
    if (touched.focus) {
      const focus = focusDays(records, settings, epoch, now, tz);
      const fives = fiveStartsByDay(records, epoch, now, tz);
      for (const [before, after] of [
        [this.focus, focus],
        [this.fives, fives],
      ] as const) {
        for (const date of new Set([...before.keys(), ...after.keys()])) {
          if (!sameNumbers(before.get(date), after.get(date))) {
            touched.questDates.add(date);
            if (!before.has(date) || !after.has(date)) this.questDateList = null;
          }
        }
      }
      this.focus = focus;
      this.fives = fives;
    }
    const today = this.today;
    if (!this.questDateList) {
      const all = new Set<string>([...this.dates, ...this.focus.keys(), ...this.fives.keys(), today]);
      this.questDateList = [...all].filter((d) => d <= today).sort();
      for (const date of this.questCache.keys()) if (!all.has(date) || date > today) this.questCache.delete(date);
    }
    const fields = this.gameFields;
    for (const date of this.questDateList) {
      if (date !== today && !touched.questDates.has(date) && this.questCache.has(date)) continue;
      const day: QuestDay = { date, awards: this.dayAwards.get(date) ?? [], focus: this.focus.get(date) ?? NO_FOCUS, fiveStarts: this.fives.get(date) ?? NO_FIVES };
      const result =
        date === today ? todayQuests(day, records, settings, fields, tz, now, supplyOf(records.openTasks.values(), records, settings, now)) : pastQuests(day, fields, tz, now);
      this.questCache.set(date, {
        entry: { date, quests: result.states },
        bonuses: result.bonuses.map(questBonus),
        datedNow: result.bonuses.some((b) => b.at === now),
      });
    }
  }

  ledger(): Ledger {
    const { settings, tz, now, today, weekStart } = this;
    const epoch = settings.epoch;
    let quests: QuestState[] = [];
    const questDays: { date: string; quests: QuestState[] }[] = [];
    const questBonuses: Bonus[] = [];
    if (epoch !== null && settings.quests) {
      for (const date of this.questDateList ?? []) {
        const q = this.questCache.get(date)!;
        questDays.push(q.entry);
        for (const b of q.bonuses) questBonuses.push(b);
        if (date === today) quests = q.entry.quests;
      }
    }
    const week = weekStartDate(today, weekStart);
    const boss: Task | null = pickBoss(this.records.bossesOf(week), week);
    return assembleLedger({
      settings,
      now,
      tz,
      weekStart,
      today,
      awards: this.awardList.slice(),
      days: this.dates.map((d) => this.totals.get(d)!),
      quests,
      questDays,
      questBonuses,
      bossBonuses: [...this.bossBonuses.values()],
      redemptions: this.redemptions,
      boss: boss ? { task: boss, subtasks: this.records.children.get(boss.id) ?? [] } : null,
    });
  }
}

/** What a task's descendants read of it for their keys: whether it is live, its parent, whether it repeats, and its dates. */
function ancestry(t: Task | undefined, live: boolean): string {
  if (!t) return "";
  return JSON.stringify([live, t.parentId, t.repeat !== null, t.routineId, t.occurrence, t.due]);
}

/** Dates whose quest lock differs between two readings of the `game` group. */
function changedLocks(before: Fields, after: Fields): string[] {
  const out: string[] = [];
  for (const field of new Set([...Object.keys(before), ...Object.keys(after)])) {
    if (!field.startsWith("quests_") || field.length !== 15) continue;
    if (JSON.stringify(before[field]) === JSON.stringify(after[field])) continue;
    const digits = field.slice(7);
    const date = `${digits.slice(0, 4)}-${digits.slice(4, 6)}-${digits.slice(6)}`;
    if (questLockField(date) === field) out.push(date);
  }
  return out;
}

const tracked = new WeakMap<RecordEngine, TrackedLedger>();

/** The engine's ledger at `now`, updated from the records changed since the last call. */
export function trackedLedger(engine: RecordEngine, now: number, settings: AdhdSettings, tz: string | null, weekStart: number): Ledger {
  let t = tracked.get(engine);
  if (!t || !t.fits(settings, tz, weekStart) || !t.advance(engine, now)) {
    t = new TrackedLedger(engine, settings, tz, weekStart, now);
    tracked.set(engine, t);
  }
  return t.ledger();
}

/** The records version the engine's tracked ledger was last built from scratch at, or null. */
export function trackedLedgerBase(engine: RecordEngine): number | null {
  return tracked.get(engine)?.base ?? null;
}
