// What one completion earns: XP in labelled parts, coins, and now and then a
// drop chosen by the hash of its key, so every device finds the same one.
import type { Task } from "../../tasks";
import type { GameData, GameRecords } from "./gameData";
import { fnv1a32 } from "./hash";
import { roundHalfUp } from "./levels";
import type { CompletionOccurrence } from "./occurrences";
import { unionMinutes, type Interval } from "./intervals";
import type { AdhdSettings } from "./settings";

export const WEEK_MS = 604800000;

export type Drop = null | { kind: "voucher" } | { kind: "coins"; coins: number };

export interface AwardPart {
  label: string;
  xp: number;
}

export interface Award {
  key: string;
  xp: number;
  coins: number;
  parts: AwardPart[];
  drop: Drop;
  at: number;
  day: string;
  occurrence: CompletionOccurrence;
}

type XpSubject = Pick<CompletionOccurrence, "noXp" | "inbox">;

/** Whether a task or occurrence earns: `no_xp` decides when set, else Inbox tasks follow the Inbox setting. */
export function countsForXp(subject: XpSubject, settings: Pick<AdhdSettings, "inboxXp">): boolean {
  if (subject.noXp === true) return false;
  if (subject.noXp === false) return true;
  return !subject.inbox || settings.inboxXp;
}

/** The same test for a task view; a project that is not live makes it an Inbox task. */
export function taskCountsForXp(task: Task, data: Pick<GameRecords, "projects">, settings: Pick<AdhdSettings, "inboxXp">): boolean {
  const inbox = task.projectId === null || !data.projects.has(task.projectId);
  return countsForXp({ noXp: task.noXp, inbox }, settings);
}

/** Nothing, a voucher (1 in 100) or 2–5 coins (8 in 100), from the key's hash. */
export function dropFor(key: string): Drop {
  const h = fnv1a32(key);
  const u = h / 4294967296;
  if (u < 0.01) return { kind: "voucher" };
  if (u < 0.09) return { kind: "coins", coins: 2 + (h % 4) };
  return null;
}

export interface WorkedMinutes {
  calendar: number;
  session: number;
  /** What the Length part counts. */
  length: number;
}

// Worked minutes of a settled occurrence (done before now, no session still
// running on its task) change only with its window and the work records.
const workedCache = new WeakMap<CompletionOccurrence, { from: number; stamp: string; worked: WorkedMinutes }>();

// A list whose occurrences are all done by now, with no session running,
// has the same worked minutes at every later instant: kept per list.
const settledLists = new WeakMap<readonly CompletionOccurrence[], { data: GameData; worked: WorkedMinutes[] }>();

/**
 * Worked minutes of each occurrence, in the list's order: the task's time
 * between its previous occurrence and this one (never past now). Sessions
 * stand in for blocks only for completions from before the first block was
 * ever made.
 */
export function workedMinutes(occurrences: readonly CompletionOccurrence[], data: GameData, now: number): WorkedMinutes[] {
  const last = occurrences[occurrences.length - 1];
  const settledList = data.openSessions.length === 0 && (!last || last.doneAt <= now);
  const kept = settledList ? settledLists.get(occurrences) : undefined;
  if (kept && kept.data === data) return kept.worked;
  const worked = computeWorked(occurrences, data, now);
  if (settledList) settledLists.set(occurrences, { data, worked });
  return worked;
}

/** Open non-break sessions by task, each reaching to now. */
export function openWork(data: Pick<GameRecords, "openSessions">, now: number): Map<string, Interval[]> {
  const openByTask = new Map<string, Interval[]>();
  for (const s of data.openSessions) if (s.taskId !== null) openByTask.set(s.taskId, [...(openByTask.get(s.taskId) ?? []), [s.start, now]]);
  return openByTask;
}

/** Worked minutes of one occurrence whose window opens at `from` (the task's previous occurrence). */
export function workedOf(o: CompletionOccurrence, from: number, data: GameRecords, now: number, openByTask: ReadonlyMap<string, Interval[]>): WorkedMinutes {
  const to = Math.min(o.doneAt, now);
  const blocks = data.live.has(o.taskId) ? data.blocksByTask.get(o.taskId) : undefined;
  let calendar = blocks ? blocks.minutes(from, to) : 0;
  const slot = o.kind === "rep" && o.task !== null ? data.slots.get(o.taskId) : undefined;
  if (slot) calendar += (slot.end - slot.start) / 60000;
  const open = openByTask.get(o.taskId);
  const closed = data.workedSessions.get(o.taskId);
  let session = 0;
  if (open) {
    const all: Interval[] = [...open];
    for (const s of data.sessionsByTask.get(o.taskId) ?? []) if (s.kind !== "break" && s.end !== null) all.push([s.start, s.end]);
    session = unionMinutes(all, from, to);
  } else if (closed) session = closed.minutes(from, to);
  const length = o.doneAt < data.blocksSince && session > 0 ? session : calendar;
  return { calendar, session, length };
}

function computeWorked(occurrences: readonly CompletionOccurrence[], data: GameData, now: number): WorkedMinutes[] {
  const out: WorkedMinutes[] = [];
  const previous = new Map<string, number>();
  const openByTask = openWork(data, now);
  for (const o of occurrences) {
    const from = previous.get(o.taskId) ?? -Infinity;
    previous.set(o.taskId, o.doneAt);
    const settled = o.doneAt <= now && !openByTask.has(o.taskId);
    const hit = settled ? workedCache.get(o) : undefined;
    if (hit && hit.from === from && hit.stamp === data.workStamp) {
      out.push(hit.worked);
      continue;
    }
    const worked = workedOf(o, from, data, now, openByTask);
    if (settled) workedCache.set(o, { from, stamp: data.workStamp, worked });
    out.push(worked);
  }
  return out;
}

export interface AwardContext {
  worked: WorkedMinutes;
  firstToday: boolean;
  liveSubtasks: number;
  drops: boolean;
  day: string;
}

const awardCache = new WeakMap<CompletionOccurrence, { ctx: AwardContext; award: Award }>();

/** `awardFor`, reused while the occurrence and everything it is given stay the same. */
export function cachedAward(o: CompletionOccurrence, ctx: AwardContext): Award {
  const hit = awardCache.get(o);
  if (hit && hit.ctx.worked === ctx.worked && hit.ctx.firstToday === ctx.firstToday && hit.ctx.liveSubtasks === ctx.liveSubtasks && hit.ctx.drops === ctx.drops && hit.ctx.day === ctx.day) {
    return hit.award;
  }
  const award = awardFor(o, ctx);
  awardCache.set(o, { ctx, award });
  return award;
}

export function awardFor(o: CompletionOccurrence, ctx: AwardContext): Award {
  const parts: AwardPart[] = [];
  const open = o.effort === "open";
  const base = open ? 10 : 10 * o.points;
  parts.push({ label: "Base", xp: base });
  const length = Math.min(open ? 70 : 40, 5 * Math.floor(ctx.worked.length / 30));
  if (length > 0) parts.push({ label: "Length", xp: length });
  if (o.frog) {
    const frog = roundHalfUp(1.5 * (base + length)) - (base + length);
    if (frog !== 0) parts.push({ label: "Frog", xp: frog });
  }
  if (o.started || ctx.worked.calendar > 0 || ctx.worked.session > 0) parts.push({ label: "Started", xp: 10 });
  if (o.kind === "task" && o.createdAt !== null && o.doneAt - o.createdAt > WEEK_MS) parts.push({ label: "Dusty", xp: 15 });
  if (ctx.firstToday) parts.push({ label: "First today", xp: 5 });
  if (ctx.liveSubtasks >= 3) parts.push({ label: "Split", xp: 5 });
  const xp = parts.reduce((sum, p) => sum + p.xp, 0);
  const drop = ctx.drops ? dropFor(o.key) : null;
  const coins = Math.floor(xp / 10) + (drop?.kind === "coins" ? drop.coins : 0);
  return { key: o.key, xp, coins, parts, drop, at: o.doneAt, day: ctx.day, occurrence: o };
}
