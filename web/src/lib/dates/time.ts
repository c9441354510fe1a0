// Times of day ("HH:MM", 24-hour) and lengths in minutes.

const TIME_SHAPE = /^([01]\d|2[0-3]):([0-5]\d)$/;

/** A stored time of day: two-digit hours 00..23, a colon, minutes 00..59. */
export function isTime(value: unknown): value is string {
  return typeof value === "string" && TIME_SHAPE.test(value);
}

export function formatHM(hours: number, minutes: number): string {
  return `${String(hours).padStart(2, "0")}:${String(minutes).padStart(2, "0")}`;
}

/** Minutes after midnight of a valid time. */
export function minutesOfDay(time: string): number {
  return Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5));
}

/** The time of day for minutes after midnight, wrapping past 24 hours. */
export function timeOfMinutes(minutes: number): string {
  const m = ((Math.round(minutes) % 1440) + 1440) % 1440;
  return formatHM(Math.floor(m / 60), m % 60);
}

/** The current local time as hours:minutes. */
export function nowTime(now: number = Date.now()): string {
  const d = new Date(now);
  return formatHM(d.getHours(), d.getMinutes());
}

/** "<h> h <m> min", "<h> h" on the hour, or "<m> min" under an hour. */
export function formatLength(minutes: number): string {
  const total = Math.max(0, Math.round(minutes));
  const h = Math.floor(total / 60);
  const m = total % 60;
  if (h === 0) return `${m} min`;
  return m === 0 ? `${h} h` : `${h} h ${m} min`;
}

const MERIDIEM = "(a|am|a\\.m\\.|p|pm|p\\.m\\.)";
const SHORT_TIME = new RegExp(`^(\\d{1,2})(?:\\s*[:.h]\\s*(\\d+))?\\s*${MERIDIEM}?$`);
const DIGITS_TIME = new RegExp(`^(\\d{3,4})\\s*${MERIDIEM}?$`);

function withMeridiem(hour: number, minute: number, meridiem: string | undefined): string | null {
  if (minute > 59) return null;
  if (meridiem) {
    if (hour < 1 || hour > 12) return null;
    const pm = meridiem.startsWith("p");
    return formatHM((hour % 12) + (pm ? 12 : 0), minute);
  }
  if (hour > 23) return null;
  return formatHM(hour, minute);
}

/** Reads a typed time of day: "7", "7:30", "730", "7pm", "noon"… */
export function parseTimeField(text: string): string | null {
  const t = text.trim().toLowerCase().replace(/\s+/g, " ");
  if (t === "noon" || t === "midday") return "12:00";
  if (t === "midnight") return "00:00";
  const short = SHORT_TIME.exec(t);
  if (short) {
    const minutes = short[2];
    if (minutes !== undefined && minutes.length !== 2) return null;
    return withMeridiem(Number(short[1]), minutes === undefined ? 0 : Number(minutes), short[3]);
  }
  const digits = DIGITS_TIME.exec(t);
  if (digits) {
    const four = (digits[1] ?? "").padStart(4, "0");
    return withMeridiem(Number(four.slice(0, 2)), Number(four.slice(2)), digits[2]);
  }
  return null;
}

const MINUTE_WORD = "(?:m|min|mins|minute|minutes)";
const HOUR_WORD = "(?:h|hr|hrs|hour|hours)";
const LENGTH_PATTERNS: Array<[RegExp, (m: RegExpExecArray) => number]> = [
  [new RegExp(`^(\\d+)${MINUTE_WORD}?$`), (m) => Number(m[1])],
  [new RegExp(`^(\\d+(?:\\.\\d+)?|\\.\\d+)${HOUR_WORD}$`), (m) => Math.round(Number(m[1]) * 60)],
  [new RegExp(`^(\\d+)${HOUR_WORD}(\\d+)${MINUTE_WORD}?$`), (m) => Number(m[1]) * 60 + Number(m[2])],
  [/^(\d+):(\d{2})$/, (m) => (Number(m[2]) > 59 ? Number.NaN : Number(m[1]) * 60 + Number(m[2]))],
];

/** Reads a typed length in minutes, 1..1440: "40", "1h", "1h30", "2.5h", "1:30". */
export function parseLengthField(text: string): number | null {
  const t = text.toLowerCase().replace(/\s+/g, "");
  for (const [pattern, read] of LENGTH_PATTERNS) {
    const m = pattern.exec(t);
    if (!m) continue;
    const minutes = read(m);
    return Number.isInteger(minutes) && minutes >= 1 && minutes <= 1440 ? minutes : null;
  }
  return null;
}

export interface TimeOption {
  time: string;
  /** Minutes after the start, for an end-time field. */
  after?: number;
}

/**
 * The choices of a time field: every 15 minutes of the day, or, after a start
 * time, every `step` minutes from start + step to just under 24 hours later, wrapping past midnight.
 */
export function timeOptions(step = 15, startFrom?: string | null): TimeOption[] {
  const out: TimeOption[] = [];
  if (!startFrom) {
    for (let m = 0; m < 1440; m += 15) out.push({ time: timeOfMinutes(m) });
    return out;
  }
  const start = minutesOfDay(startFrom);
  for (let after = step; after < 1440; after += step) out.push({ time: timeOfMinutes(start + after), after });
  return out;
}

/** The option to highlight: the last one not after the value (compared as offsets after the start when there is one). */
export function nearestTimeOption(options: readonly TimeOption[], value: string, startFrom?: string | null): number {
  const offset = (t: string) => (startFrom ? (((minutesOfDay(t) - minutesOfDay(startFrom)) % 1440) + 1440) % 1440 || 1440 : minutesOfDay(t));
  const target = offset(value);
  let best = 0;
  options.forEach((o, i) => {
    if ((o.after ?? offset(o.time)) <= target) best = i;
  });
  return best;
}

export const LENGTH_OPTIONS: readonly number[] = [5, 10, 15, 20, 25, 30, 40, 45, 50, 60, 75, 90, 105, 120, 150, 180, 210, 240, 300, 360, 480];

/** The length choices, with a current value outside the list added in sorted place. */
export function lengthOptions(value?: number | null): number[] {
  const list = [...LENGTH_OPTIONS];
  if (value && !list.includes(value)) list.push(value);
  return list.sort((a, b) => a - b);
}

/** The option to highlight: the last one not above the value, else 30. */
export function nearestLengthOption(options: readonly number[], value?: number | null): number {
  if (!value) return 30;
  let best: number | null = null;
  for (const o of options) if (o <= value) best = o;
  return best ?? 30;
}
