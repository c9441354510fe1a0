// Times, time ranges and lengths as quick add reads them from tokens.
import { formatHM } from "../../../../lib/dates/time";

export interface TypedTime {
  hour: number;
  minute: number;
  /** "am", "pm" or none. */
  meridiem: "am" | "pm" | null;
  /** Has am/pm, a colon, or is noon or midnight. */
  explicit: boolean;
  /** Noon or midnight. */
  named: boolean;
}

const CLOCK = /^(\d{1,2})(?::(\d{2}))?(am|pm)?$/;

/** A time written in one token: "noon", "midnight", "7", "7:30", "7pm", "7:30am". */
export function readTimeToken(token: string | undefined): TypedTime | null {
  if (token === undefined) return null;
  if (token === "noon") return { hour: 12, minute: 0, meridiem: null, explicit: true, named: true };
  if (token === "midnight") return { hour: 0, minute: 0, meridiem: null, explicit: true, named: true };
  const m = CLOCK.exec(token);
  if (!m) return null;
  const hour = Number(m[1]);
  const minute = m[2] === undefined ? 0 : Number(m[2]);
  const meridiem = (m[3] as "am" | "pm" | undefined) ?? null;
  if (minute > 59) return null;
  if (meridiem ? hour < 1 || hour > 12 : hour > 23) return null;
  return { hour, minute, meridiem, explicit: meridiem !== null || m[2] !== undefined, named: false };
}

/** A bare hour 1..12 takes "am" or "pm" from the next token. */
export function withNextMeridiem(time: TypedTime, next: string | undefined): TypedTime | null {
  if (time.meridiem !== null || time.named || (next !== "am" && next !== "pm")) return null;
  if (time.hour < 1 || time.hour > 12) return null;
  return { ...time, meridiem: next, explicit: true };
}

/** Minutes after midnight, taking the meridiem into account. */
export function minutesOf(time: TypedTime, meridiem: "am" | "pm" | null = time.meridiem): number {
  const hour = meridiem === null ? time.hour : (time.hour % 12) + (meridiem === "pm" ? 12 : 0);
  return hour * 60 + time.minute;
}

export function clockText(minutes: number): string {
  const m = ((minutes % 1440) + 1440) % 1440;
  return formatHM(Math.floor(m / 60), m % 60);
}

export interface TypedRange {
  start: number;
  end: number;
  /** (end − start + 1440) mod 1440; never 0. */
  length: number;
  /** A bare start hour below 12 with no meridiem at either end. */
  ambiguous: boolean;
}

const other = (m: "am" | "pm"): "am" | "pm" => (m === "am" ? "pm" : "am");

/**
 * The range between two times, each end taking the other's meridiem when it
 * has none: *11-1pm* is 11:00–13:00, *9am-5* is 09:00–17:00. A zero length is no range.
 */
export function readRange(from: TypedTime, to: TypedTime): TypedRange | null {
  let startMeridiem = from.meridiem;
  let endMeridiem = to.meridiem;
  const bareStart = from.meridiem === null && !from.named && from.hour >= 1 && from.hour <= 12;
  const bareEnd = to.meridiem === null && !to.named && to.hour >= 1 && to.hour <= 12;
  if (bareStart && to.meridiem !== null) {
    const end = minutesOf(to);
    startMeridiem = minutesOf(from, to.meridiem) < end ? to.meridiem : other(to.meridiem);
  }
  if (bareEnd && from.meridiem !== null) {
    const start = minutesOf(from);
    endMeridiem = minutesOf(to, from.meridiem) > start ? from.meridiem : other(from.meridiem);
  }
  const start = minutesOf(from, startMeridiem);
  const end = minutesOf(to, endMeridiem);
  const length = (end - start + 1440) % 1440;
  if (length === 0) return null;
  const ambiguous = from.meridiem === null && to.meridiem === null && !from.named && from.hour < 12;
  return { start, end, length, ambiguous };
}

const RANGE_TOKEN = /^(\d{1,2}(?::\d{2})?(?:am|pm)?)[-–](\d{1,2}(?::\d{2})?(?:am|pm)?)$/;

/** The two ends of a range written in one token ("9-11", "9am–11", "9:30–10:15"). */
export function splitRangeToken(token: string | undefined): [TypedTime, TypedTime] | null {
  if (token === undefined) return null;
  const m = RANGE_TOKEN.exec(token);
  if (!m) return null;
  const a = readTimeToken(m[1]);
  const b = readTimeToken(m[2]);
  return a && b ? [a, b] : null;
}

const HOUR_WORDS = new Set(["h", "hr", "hrs", "hour", "hours"]);
const MINUTE_WORDS = new Set(["m", "min", "mins", "minute", "minutes"]);
const NUMBER = /^(\d+(?:\.\d+)?|\.\d+)$/;
const WITH_UNIT = /^(\d+(?:\.\d+)?|\.\d+)([a-z]+)$/;
const HOURS_MINUTES = /^(\d+)h(\d{1,2})m?$/;

interface Amount {
  value: number;
  unit: "h" | "m";
  /** Tokens used. */
  used: number;
}

function unitOf(word: string | undefined): "h" | "m" | null {
  if (word === undefined) return null;
  if (HOUR_WORDS.has(word)) return "h";
  if (MINUTE_WORDS.has(word)) return "m";
  return null;
}

/** A number with its unit, inside the token ("40m", "1.5h") or as the next token ("40 min"). */
function readAmount(tokens: readonly string[], at: number): Amount | null {
  const token = tokens[at];
  if (token === undefined) return null;
  const joined = WITH_UNIT.exec(token);
  if (joined) {
    const unit = unitOf(joined[2]);
    return unit ? { value: Number(joined[1]), unit, used: 1 } : null;
  }
  if (NUMBER.test(token)) {
    const unit = unitOf(tokens[at + 1]);
    return unit ? { value: Number(token), unit, used: 2 } : null;
  }
  return null;
}

/** A length after "for", read from `at`: minutes 1..1440 and the tokens it used, or null. */
export function readLength(tokens: readonly string[], at: number): { minutes: number; used: number } | null {
  const first = tokens[at];
  if (first === undefined) return null;
  let minutes: number;
  let used: number;
  if (first === "an" && (tokens[at + 1] === "hour" || tokens[at + 1] === "hr")) {
    minutes = 60;
    used = 2;
  } else {
    const hm = HOURS_MINUTES.exec(first);
    if (hm) {
      minutes = Number(hm[1]) * 60 + Number(hm[2]);
      used = 1;
    } else {
      const amount = readAmount(tokens, at);
      if (!amount) return null;
      used = amount.used;
      minutes = amount.unit === "h" ? amount.value * 60 : amount.value;
      if (amount.unit === "h") {
        const more = readAmount(tokens, at + used);
        if (more && more.unit === "m") {
          minutes += more.value;
          used += more.used;
        }
      }
    }
  }
  const rounded = Math.round(minutes);
  return rounded >= 1 && rounded <= 1440 ? { minutes: rounded, used } : null;
}
