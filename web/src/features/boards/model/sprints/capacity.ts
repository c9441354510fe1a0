// How much fits in a running sprint: hours of work a day (set, or learned
// from the work blocks of the last four weeks) and the minutes a point of
// work took give a number of points, checked against the recent pace.
import type { RecordEngine } from "../../../../core/data/engine";
import { isLive } from "../../../../core/data/record";
import { plainEngine } from "../../../../core/data/undo";
import { addDays, localDateOf } from "../../../../lib/dates/calendar";
import { adhdSettings, completionOccurrences, gameData, spentMinutes } from "../../../progress";
import { blockStart, boardOf, toBlock, type Task } from "../../../tasks";
import { sprintDaysLeft } from "./cadence";
import { liveSprints, pointsText, taskPoints, type Sprint } from "./record";
import { sprintVelocity, type Velocity } from "./statistics";
import { tasksOfSprint } from "./tickets";

export const GUESS_HOURS = 3;
export const GUESS_MINUTES_PER_POINT = 30;
export const LEARN_DAYS = 28;

export interface CapacityRates {
  hoursPerDay: number;
  hoursFrom: "setting" | "learned" | "guess";
  minutesPerPoint: number;
  /** Finished tickets the minutes per point were learned from (0: a guess). */
  samples: number;
  pace: Velocity | null;
}

/** The median; an even count takes the mean of the middle two. */
export function median(values: readonly number[]): number | null {
  if (values.length === 0) return null;
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

/** Minutes of work per local day: the union of the live tasks' blocks up to now. */
export function workedMinutesByDay(engine: RecordEngine, now: number, liveTaskIds: ReadonlySet<string>): Map<string, number> {
  const intervals: [number, number][] = [];
  for (const r of engine.all("block")) {
    if (!isLive(r)) continue;
    const b = toBlock(r);
    if (!b || !liveTaskIds.has(b.taskId)) continue;
    const start = blockStart(b, null);
    const end = Math.min(start + b.duration * 60000, now);
    if (end > start) intervals.push([start, end]);
  }
  intervals.sort((x, y) => x[0] - y[0]);
  const merged: [number, number][] = [];
  for (const iv of intervals) {
    const last = merged[merged.length - 1];
    if (last && iv[0] <= last[1]) last[1] = Math.max(last[1], iv[1]);
    else merged.push([iv[0], iv[1]]);
  }
  const days = new Map<string, number>();
  for (const [s, e] of merged) {
    let at = s;
    while (at < e) {
      const d = new Date(at);
      const midnight = new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1).getTime();
      const until = Math.min(e, midnight);
      const day = localDateOf(at);
      days.set(day, (days.get(day) ?? 0) + (until - at) / 60000);
      at = until;
    }
  }
  return days;
}

const rateCache = new WeakMap<RecordEngine, { key: string; value: CapacityRates }>();

/** The rates, kept per engine version and minute. */
export function capacityRates(given: RecordEngine, now: number): CapacityRates {
  const engine = plainEngine(given);
  const key = `${engine.version}:${Math.floor(now / 60000)}`;
  const hit = rateCache.get(engine);
  if (hit && hit.key === key) return hit.value;
  const value = computeRates(engine, now);
  rateCache.set(engine, { key, value });
  return value;
}

function computeRates(engine: RecordEngine, now: number): CapacityRates {
  const data = gameData(engine);
  const finished = completionOccurrences(data);
  const setting = adhdSettings(engine).capacityHours;
  let hoursPerDay = GUESS_HOURS;
  let hoursFrom: CapacityRates["hoursFrom"] = "guess";
  if (setting > 0) {
    hoursPerDay = setting;
    hoursFrom = "setting";
  } else {
    const today = localDateOf(now);
    const from = addDays(today, -LEARN_DAYS);
    const worked = [...workedMinutesByDay(engine, now, new Set(data.live.keys()))].filter(([day, m]) => day >= from && day < today && m > 0).map(([, m]) => m);
    const mid = median(worked);
    if (mid !== null) {
      hoursPerDay = mid / 60;
      hoursFrom = "learned";
    }
  }
  let minutes = 0;
  let points = 0;
  let samples = 0;
  for (const o of finished) {
    if (o.effort === "open") continue;
    const spent = spentMinutes(o.taskId, data, now);
    if (spent <= 0) continue;
    minutes += spent;
    points += o.points;
    samples++;
  }
  const pace = sprintVelocity(data, finished, liveSprints(engine), { now });
  return {
    hoursPerDay,
    hoursFrom,
    minutesPerPoint: samples > 0 && points > 0 ? minutes / points : GUESS_MINUTES_PER_POINT,
    samples: samples > 0 && points > 0 ? samples : 0,
    pace: pace && pace.perDay > 0 ? pace : null,
  };
}

export interface CapacityInputs {
  today: string;
  hoursPerDay: number;
  minutesPerPoint: number;
  planned: number;
  /** Points a day, when there is a pace. */
  pacePerDay: number | null;
}

export interface Capacity {
  days: number;
  fits: number;
  pacePoints: number | null;
  limit: number;
  mix: { l: number; m: number; s: number };
  planned: number;
  over: boolean;
}

export function sprintCapacity(sprint: Pick<Sprint, "start" | "end">, inputs: CapacityInputs): Capacity {
  const days = sprintDaysLeft(sprint, inputs.today);
  const fits = Math.floor((days * inputs.hoursPerDay * 60) / Math.max(1, inputs.minutesPerPoint));
  const pacePoints = inputs.pacePerDay !== null ? Math.round(inputs.pacePerDay * days) : null;
  const limit = pacePoints !== null ? Math.min(fits, pacePoints) : fits;
  const l = Math.floor(fits / 3);
  const m = Math.floor((fits % 3) / 2);
  return { days, fits, pacePoints, limit, mix: { l, m, s: fits - 3 * l - 2 * m }, planned: inputs.planned, over: inputs.planned > limit };
}

/** Open points of the sprint across all projects (the Inbox left out), and on the board. */
export function plannedPoints(engine: RecordEngine, sprint: Sprint, board: string, today: string): { all: number; board: number } {
  let all = 0;
  let onBoard = 0;
  const count = (t: Task) => taskPoints(t.effort);
  for (const t of tasksOfSprint(engine, sprint, today)) {
    if (t.done) continue;
    const b = boardOf(engine, t);
    if (b === "inbox") continue;
    all += count(t);
    if (b === board) onBoard += count(t);
  }
  return { all, board: onBoard };
}

const oneDecimal = (n: number): string => String(Math.round(n * 10) / 10);

/** "45 min", "3h", "7.5h". */
export function hoursText(hours: number): string {
  return hours < 1 ? `${Math.round(hours * 60)} min` : `${oneDecimal(hours)}h`;
}

/** "≈ 6 L + 1 M", or "nothing". */
export function mixText(mix: Capacity["mix"]): string {
  const parts = [
    [mix.l, "L"],
    [mix.m, "M"],
    [mix.s, "S"],
  ]
    .filter(([n]) => (n as number) > 0)
    .map(([n, letter]) => `${n} ${letter}`);
  return parts.length === 0 ? "nothing" : `≈ ${parts.join(" + ")}`;
}

export interface CapacityTexts {
  summary: string;
  title: string;
  lines: string[];
  /** The excess, when more is planned than fits. */
  warning: string | null;
}

const dayWord = (n: number) => `${n} ${n === 1 ? "day" : "days"}`;

/** The panel's texts; `boardPoints` is the project's share on a project board, else null. */
export function capacityTexts(capacity: Capacity, rates: CapacityRates, boardPoints: number | null): CapacityTexts {
  const summary: string[] = [];
  if (boardPoints !== null) summary.push(`This project ${pointsText(boardPoints)}`, `all projects ${pointsText(capacity.planned)}`);
  else summary.push(`All projects ${pointsText(capacity.planned)}`);
  summary.push(capacity.pacePoints !== null ? `fits ~${pointsText(capacity.fits)} by hours · you usually finish ~${pointsText(capacity.pacePoints)}` : `fits ~${pointsText(capacity.fits)}`);
  const left = `${dayWord(capacity.days)} left`;
  const lines = [`${left} × ${hoursText(rates.hoursPerDay)}/day ÷ ${Math.round(rates.minutesPerPoint)} min per point ≈ ${pointsText(capacity.fits)} (${mixText(capacity.mix)}).`];
  if (rates.pace && capacity.pacePoints !== null) {
    const n = rates.pace.sprints;
    const going = n === 1 ? "completed sprint" : `${n} completed sprints`;
    lines.push(
      `By your pace: you usually finish ~${pointsText(Number(oneDecimal(rates.pace.average)))} a sprint (${pointsText(Number(oneDecimal(rates.pace.perDay)))} a day), going by your last ${going} — about ${pointsText(capacity.pacePoints)} in the ${left}. Plan by the lower of the two.`,
    );
  }
  const hoursFrom =
    rates.hoursFrom === "setting"
      ? "your setting"
      : rates.hoursFrom === "learned"
        ? "the median of your worked days over the last 4 weeks"
        : "a starting guess until you’ve spent some time in work blocks";
  const minutesFrom =
    rates.samples > 0
      ? `learned from ${rates.samples} finished ${rates.samples === 1 ? "ticket" : "tickets"} with time spent`
      : "a starting guess until finished tickets have time spent";
  lines.push(`Hours per day: ${hoursFrom}. Minutes per point: ${minutesFrom}.`);
  lines.push("Planned = the open tickets in this sprint across all projects, since it’s all your time (unsized counts as S, Open-ended as 0; the Inbox isn’t counted).");
  let warning: string | null = null;
  if (capacity.over) {
    const byPace = capacity.pacePoints !== null && capacity.pacePoints < capacity.fits;
    warning = `${pointsText(capacity.planned - capacity.limit)} more than ${byPace ? "you usually finish" : "fits across all projects"}`;
    lines.push("Nothing’s wrong — maybe move a ticket or two to the next sprint, or split a big one.");
  }
  return { summary: summary.join(" · "), title: capacity.over ? "More planned than fits" : "What fits in this sprint", lines, warning };
}

/** The metrics page's sprint tab for the board and sprint. */
export function metricsLink(board: string, sprintId: string): string {
  return `/metrics?${new URLSearchParams({ tab: "sprints", project: board, sprint: sprintId }).toString()}`;
}

