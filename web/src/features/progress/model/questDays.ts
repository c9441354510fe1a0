// Every day's quests from the epoch to today. A past day's three and their
// bonuses follow only from that day's awards, focus, `five` starts and lock,
// so each is kept and reused until one of those changes: a completion today
// recomputes today, not three years of days.
import type { Award } from "./awards";
import type { GameRecords } from "./gameData";
import { mergeIntervals, type Interval } from "./intervals";
import { drawQuests, focusByDay, openSupply, questStates, taskSessionCounts, type QuestBonus, type QuestDay, type QuestState } from "./quests";
import { questLock, type AdhdSettings } from "./settings";
import { dayOf } from "./zoneDays";

export interface QuestHistory {
  today: QuestState[];
  days: { date: string; quests: QuestState[] }[];
  bonuses: QuestBonus[];
}

type Fields = { readonly [field: string]: unknown };

interface FocusEntry {
  zone: string | null;
  clipped: number[];
  byDay: Map<string, [number, number][]>;
}

// Per list of sessions (a new list with every session write): the focus of
// each day, reused while the clipped intervals and the zone stay the same.
const focusCache = new WeakMap<object, FocusEntry>();

function sameNumbers(a: readonly number[], b: readonly number[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** Focus intervals by date, from the epoch to now: kept while the sessions' counted intervals stay. */
export function focusDays(data: GameRecords, settings: Pick<AdhdSettings, "inboxXp">, epoch: number, now: number, zone: string | null): Map<string, [number, number][]> {
  const clipped: number[] = [];
  for (const s of data.sessions) {
    if (s.kind !== "focus" && s.kind !== "five") continue;
    if (!taskSessionCounts(s, data, settings)) continue;
    const a = Math.max(s.start, epoch);
    const b = Math.min(s.end ?? now, now);
    if (b > a) clipped.push(a, b);
  }
  const hit = focusCache.get(data.sessions);
  if (hit && hit.zone === zone && sameNumbers(hit.clipped, clipped)) return hit.byDay;
  const list: Interval[] = [];
  for (let i = 0; i < clipped.length; i += 2) list.push([clipped[i]!, clipped[i + 1]!]);
  const byDay = focusByDay(mergeIntervals(list), zone);
  focusCache.set(data.sessions, { zone, clipped, byDay });
  return byDay;
}

interface DayEntry {
  awards: Award[];
  focus: [number, number][];
  fives: number[];
  lock: string;
  states: QuestState[];
  bonuses: QuestBonus[];
}

const DAY_LIMIT = 50000;
const dayCache = new Map<string, DayEntry>();

function sameAwards(a: readonly Award[], b: readonly Award[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** Quests of a day before today: no open-task supply, only what the day did. */
function pastDay(day: QuestDay, lock: string[] | null, zone: string | null, now: number): { states: QuestState[]; bonuses: QuestBonus[] } {
  const lockText = lock ? JSON.stringify(lock) : "";
  const cacheKey = `${zone ?? ""}|${day.date}`;
  const hit = dayCache.get(cacheKey);
  if (hit && hit.focus === day.focus && hit.lock === lockText && sameAwards(hit.awards, day.awards) && sameNumbers(hit.fives, day.fiveStarts)) return hit;
  const result = questStates(day, drawQuests(day, null, lock), zone, now);
  // A bonus with no instant of its own is dated now: such a day is worked out afresh.
  if (result.bonuses.some((b) => b.at === now)) return result;
  if (dayCache.size >= DAY_LIMIT) dayCache.clear();
  dayCache.set(cacheKey, { awards: day.awards, focus: day.focus, fives: day.fiveStarts, lock: lockText, ...result });
  return result;
}

const NO_FOCUS: [number, number][] = [];

/** Starts of `five` sessions by date, from the epoch to now. */
export function fiveStartsByDay(data: Pick<GameRecords, "sessions">, epoch: number, now: number, zone: string | null): Map<string, number[]> {
  const fives = new Map<string, number[]>();
  for (const s of data.sessions) {
    if (s.kind !== "five" || s.start < epoch || s.start > now) continue;
    const d = dayOf(s.start, zone);
    const list = fives.get(d);
    if (list) list.push(s.start);
    else fives.set(d, [s.start]);
  }
  return fives;
}

/** Today's three, drawn from what the open tasks can still supply. */
export function todayQuests(day: QuestDay, data: GameRecords, settings: AdhdSettings, fields: Fields, zone: string | null, now: number, supply = openSupply(data, settings, now)): { states: QuestState[]; bonuses: QuestBonus[] } {
  return questStates(day, drawQuests(day, supply, questLock(fields, day.date)), zone, now);
}

/** A past day's three: reused while its awards, focus, `five` starts and lock stay. */
export function pastQuests(day: QuestDay, fields: Fields, zone: string | null, now: number): { states: QuestState[]; bonuses: QuestBonus[] } {
  return pastDay(day, questLock(fields, day.date), zone, now);
}

export function questHistory(data: GameRecords, awards: readonly Award[], settings: AdhdSettings, epoch: number, now: number, zone: string | null, fields: Fields, today: string): QuestHistory {
  const focus = focusDays(data, settings, epoch, now, zone);
  const fives = fiveStartsByDay(data, epoch, now, zone);
  const awardsByDay = new Map<string, Award[]>();
  for (const a of awards) {
    const list = awardsByDay.get(a.day);
    if (list) list.push(a);
    else awardsByDay.set(a.day, [a]);
  }
  const dates = new Set<string>([...awardsByDay.keys(), ...focus.keys(), ...fives.keys(), today]);
  const out: QuestHistory = { today: [], days: [], bonuses: [] };
  for (const date of [...dates].filter((d) => d <= today).sort()) {
    const day: QuestDay = { date, awards: awardsByDay.get(date) ?? [], focus: focus.get(date) ?? NO_FOCUS, fiveStarts: fives.get(date) ?? [] };
    const result = date === today ? todayQuests(day, data, settings, fields, zone, now) : pastQuests(day, fields, zone, now);
    out.days.push({ date, quests: result.states });
    if (date === today) out.today = result.states;
    out.bonuses.push(...result.bonuses);
  }
  return out;
}
