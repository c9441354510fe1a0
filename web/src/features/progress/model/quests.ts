// Daily quests: three small goals a day, drawn by hash from those today's
// open tasks can satisfy, and locked for the day once drawn so that every
// device keeps showing the same three.
import { isOccurrence } from "../../tasks";
import { taskCountsForXp, WEEK_MS, type Award } from "./awards";
import type { GameRecords } from "./gameData";
import type { Task } from "../../tasks";
import { fnv1a32 } from "./hash";
import { mergeIntervals, type Interval } from "./intervals";
import type { AdhdSettings } from "./settings";
import { dayOf, hourOf } from "./zoneDays";

export type QuestId = "early-l" | "frog" | "dusty2" | "three" | "focus25" | "focus60" | "start5" | "inbox0" | "sub3" | "points6";

export interface QuestDef {
  id: QuestId;
  text: string;
  coins: number;
  need: number;
  /** Which open-task count supplies it; null when anyone can do it. */
  supply: keyof OpenSupply | null;
}

export interface OpenSupply {
  largeTasks: number;
  frogs: number;
  dusty: number;
  inbox: number;
  subtasks: number;
}

export const QUESTS: readonly QuestDef[] = [
  { id: "early-l", text: "Finish an L or XL before noon", coins: 15, need: 1, supply: "largeTasks" },
  { id: "frog", text: "Eat a frog", coins: 15, need: 1, supply: "frogs" },
  { id: "dusty2", text: "Clear 2 dusty tasks", coins: 15, need: 2, supply: "dusty" },
  { id: "three", text: "Finish 3 tasks", coins: 10, need: 3, supply: null },
  { id: "focus25", text: "25 focused minutes", coins: 10, need: 25, supply: null },
  { id: "focus60", text: "60 focused minutes", coins: 20, need: 60, supply: null },
  { id: "start5", text: "Use Just 5 minutes", coins: 5, need: 1, supply: null },
  { id: "inbox0", text: "Finish 2 Inbox tasks", coins: 10, need: 2, supply: "inbox" },
  { id: "sub3", text: "Finish 3 subtasks", coins: 10, need: 3, supply: "subtasks" },
  { id: "points6", text: "Earn 6 effort points", coins: 15, need: 6, supply: null },
];

const QUEST_BY_ID = new Map(QUESTS.map((q) => [q.id as string, q]));

export function questById(id: string): QuestDef | undefined {
  return QUEST_BY_ID.get(id);
}

export interface QuestState {
  id: QuestId;
  text: string;
  coins: number;
  need: number;
  have: number;
  done: boolean;
  key: string;
}

const isLarge = (a: { effort: string | null }): boolean => a.effort === "l" || a.effort === "xl";
const isDusty = (a: Award): boolean =>
  a.occurrence.kind === "task" && a.occurrence.createdAt !== null && a.occurrence.doneAt - a.occurrence.createdAt > WEEK_MS;

/** Open tasks that could complete today's supplied quests. */
export function openSupply(data: GameRecords, settings: Pick<AdhdSettings, "inboxXp">, now: number): OpenSupply {
  return supplyOf(data.live.values(), data, settings, now);
}

/** Whether a live task adds to the open supply at all (the dusty count also asks its age). */
export function suppliesQuests(t: Task, data: Pick<GameRecords, "projects" | "archived">, settings: Pick<AdhdSettings, "inboxXp">): boolean {
  if (t.done || t.skipped || (t.repeat !== null && t.repeatPaused)) return false;
  if (t.projectId !== null && data.archived.has(t.projectId)) return false;
  return taskCountsForXp(t, data, settings);
}

/** The open supply counted over some live tasks. */
export function supplyOf(tasks: Iterable<Task>, data: Pick<GameRecords, "projects" | "archived">, settings: Pick<AdhdSettings, "inboxXp">, now: number): OpenSupply {
  const out: OpenSupply = { largeTasks: 0, frogs: 0, dusty: 0, inbox: 0, subtasks: 0 };
  for (const t of tasks) {
    if (!suppliesQuests(t, data, settings)) continue;
    if (t.frog) out.frogs++;
    if (t.effort === "l" || t.effort === "xl") out.largeTasks++;
    if (t.repeat === null && !isOccurrence(t) && t.createdAt !== null && now - t.createdAt > WEEK_MS) out.dusty++;
    if (t.projectId === null || !data.projects.has(t.projectId)) out.inbox++;
    if (t.parentId !== null) out.subtasks++;
  }
  return out;
}

/** What each quest needs of a day: the day's counted awards, its focus intervals and `five` starts. */
export interface QuestDay {
  date: string;
  awards: Award[];
  focus: [number, number][];
  fiveStarts: number[];
}

function haveAndAt(q: QuestDef, day: QuestDay, zone: string | null): { have: number; at: number | null } {
  const reachBy = (test: (a: Award) => boolean, weight: (a: Award) => number = () => 1) => {
    let have = 0;
    let at: number | null = null;
    for (const a of day.awards) {
      if (!test(a)) continue;
      have += weight(a);
      if (at === null && have >= q.need) at = a.at;
    }
    return { have, at };
  };
  switch (q.id) {
    case "early-l":
      return reachBy((a) => isLarge(a.occurrence) && hourOf(a.at, zone) < 12);
    case "frog":
      return reachBy((a) => a.occurrence.frog);
    case "dusty2":
      return reachBy(isDusty);
    case "three":
      return reachBy(() => true);
    case "inbox0":
      return reachBy((a) => a.occurrence.inbox);
    case "sub3":
      return reachBy((a) => a.occurrence.subtask);
    case "points6":
      return reachBy(() => true, (a) => a.occurrence.points);
    case "start5":
      return { have: day.fiveStarts.length, at: day.focus[0]?.[0] ?? null };
    case "focus25":
    case "focus60": {
      let ms = 0;
      let at: number | null = null;
      for (const [s, e] of day.focus) {
        if (at === null && ms + (e - s) >= q.need * 60000) at = s + (q.need * 60000 - ms);
        ms += e - s;
      }
      return { have: Math.floor(ms / 60000), at };
    }
  }
}

/** A supplied quest is eligible when the open tasks plus those done that day reach its need. */
function eligible(q: QuestDef, day: QuestDay, supply: OpenSupply | null): boolean {
  if (q.supply === null) return true;
  const open = supply ? supply[q.supply] : 0;
  const doneCount = (test: (a: Award) => boolean) => day.awards.filter(test).length;
  const done =
    q.supply === "largeTasks"
      ? doneCount((a) => isLarge(a.occurrence))
      : q.supply === "frogs"
        ? doneCount((a) => a.occurrence.frog)
        : q.supply === "dusty"
          ? doneCount(isDusty)
          : q.supply === "inbox"
            ? doneCount((a) => a.occurrence.inbox)
            : doneCount((a) => a.occurrence.subtask);
  return open + done >= q.need;
}

/** The day's three: the locked ones when a known lock exists, else the first three eligible by hash. */
export function drawQuests(day: QuestDay, supply: OpenSupply | null, lock: readonly string[] | null): QuestDef[] {
  if (lock) {
    // A quest named twice in a lock is still one quest, paid once.
    const locked = [...new Set(lock)].map(questById).filter((q): q is QuestDef => q !== undefined);
    if (locked.length > 0) return locked;
  }
  return QUESTS.filter((q) => eligible(q, day, supply))
    .map((q) => ({ q, h: fnv1a32(`${day.date}:${q.id}`) }))
    .sort((a, b) => a.h - b.h || (a.q.id < b.q.id ? -1 : a.q.id > b.q.id ? 1 : 0))
    .slice(0, 3)
    .map((x) => x.q);
}

export interface QuestBonus {
  key: string;
  label: string;
  coins: number;
  at: number;
  date: string;
}

export function questStates(day: QuestDay, quests: readonly QuestDef[], zone: string | null, now: number): { states: QuestState[]; bonuses: QuestBonus[] } {
  const states: QuestState[] = [];
  const bonuses: QuestBonus[] = [];
  for (const q of quests) {
    const { have, at } = haveAndAt(q, day, zone);
    const done = have >= q.need;
    const key = `quest:${day.date}:${q.id}`;
    states.push({ id: q.id, text: q.text, coins: q.coins, need: q.need, have: Math.min(have, q.need), done, key });
    if (done) bonuses.push({ key, label: q.text, coins: q.coins, at: at ?? day.awards[day.awards.length - 1]?.at ?? now, date: day.date });
  }
  return { states, bonuses };
}

/** Focus intervals (focus and five sessions of no task or a task that earns) from the epoch to now, merged. */
export function focusIntervals(data: GameRecords, settings: Pick<AdhdSettings, "inboxXp">, epoch: number, now: number): [number, number][] {
  const list: Interval[] = [];
  for (const s of data.sessions) {
    if (s.kind !== "focus" && s.kind !== "five") continue;
    if (taskSessionCounts(s, data, settings)) list.push([s.start, s.end ?? now]);
  }
  return mergeIntervals(list, epoch, now);
}

/** Whether a session's time counts as focus: one of no task, or of a task that earns. */
export function taskSessionCounts(s: { taskId: string | null }, data: Pick<GameRecords, "live" | "tasks" | "projects">, settings: Pick<AdhdSettings, "inboxXp">): boolean {
  if (s.taskId === null) return true;
  const task = data.live.get(s.taskId) ?? data.tasks.get(s.taskId);
  return !task || taskCountsForXp(task, data, settings);
}

/** Splits merged focus intervals by day: the parts that start or end on each date. */
export function focusByDay(intervals: readonly [number, number][], zone: string | null): Map<string, [number, number][]> {
  const out = new Map<string, [number, number][]>();
  for (const [s, e] of intervals) {
    let t = s;
    while (t < e) {
      const date = dayOf(t, zone);
      // Walk to the end of this date in 15-minute steps; the zone's day always ends on one.
      let next = Math.min(e, (Math.floor(t / 900000) + 1) * 900000);
      while (next < e && dayOf(next, zone) === date) next = Math.min(e, next + 900000);
      let list = out.get(date);
      if (!list) out.set(date, (list = []));
      list.push([t, next]);
      t = next;
    }
  }
  return out;
}
