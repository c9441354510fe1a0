// The console's shared display routines: sizes, durations, times, dates,
// counts, week labels, parts of a total and disk levels. Absent values show "–".

export const DASH = "–";

const UNITS = ["B", "KiB", "MiB", "GiB", "TiB"];

function trimZero(text: string): string {
  return text.endsWith(".0") ? text.slice(0, -2) : text;
}

/** 1536 → "1.5 KiB", 10,752 → "11 KiB", 12 → "12 B". */
export function formatSize(bytes: number | null | undefined): string {
  if (bytes === null || bytes === undefined || !Number.isFinite(bytes)) return DASH;
  let value = bytes;
  let unit = 0;
  while (Math.abs(value) >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  if (unit === 0) return `${Math.round(value)} B`;
  const shown = Math.abs(value) < 10 ? trimZero(value.toFixed(1)) : String(Math.round(value));
  // 1023.6 KiB rounds to 1024: say 1 MiB instead.
  if (shown === "1024" && unit < UNITS.length - 1) return `1 ${UNITS[unit + 1]}`;
  return `${shown} ${UNITS[unit]}`;
}

/** 45 → "45 s", 3600 → "1 h", 90,061 → "1 d 1 h". */
export function formatDuration(seconds: number | null | undefined): string {
  if (seconds === null || seconds === undefined || !Number.isFinite(seconds)) return DASH;
  const s = Math.max(0, Math.floor(seconds));
  if (s < 60) return `${s} s`;
  if (s < 3600) return `${Math.floor(s / 60)} min`;
  if (s < 86_400) {
    const h = Math.floor(s / 3600);
    const m = Math.floor((s % 3600) / 60);
    return m === 0 ? `${h} h` : `${h} h ${m} min`;
  }
  const d = Math.floor(s / 86_400);
  const h = Math.floor((s % 86_400) / 3600);
  return h === 0 ? `${d} d` : `${d} d ${h} h`;
}

/** Made once, on first use: a long table formats hundreds of values. */
function once<T>(make: () => T): () => T {
  let value: T | undefined;
  return () => (value ??= make());
}

const dateFormat = once(() => new Intl.DateTimeFormat(undefined, { year: "numeric", month: "short", day: "numeric" }));
const dateTimeFormat = once(
  () => new Intl.DateTimeFormat(undefined, { year: "numeric", month: "short", day: "numeric", hour: "2-digit", minute: "2-digit" }),
);
const numberFormat = once(() => new Intl.NumberFormat());

/** The locale's date: numeric year, short month, numeric day. */
export function formatDate(ms: number | null | undefined): string {
  return ms === null || ms === undefined || !Number.isFinite(ms) ? DASH : dateFormat().format(ms);
}

/** The locale's date with two-digit hour and minute. */
export function formatDateTime(ms: number | null | undefined): string {
  return ms === null || ms === undefined || !Number.isFinite(ms) ? DASH : dateTimeFormat().format(ms);
}

/** A count in the locale's number form. */
export function formatCount(n: number | null | undefined): string {
  return n === null || n === undefined || !Number.isFinite(n) ? DASH : numberFormat().format(n);
}

const RECENT_S = 2_592_000;

/** "just now", "5 min ago", "in 2 h", …; older than 30 days the date. "never" for no time. */
export function relativeTime(ms: number | null | undefined, now: number): string {
  if (ms === null || ms === undefined || !Number.isFinite(ms)) return "never";
  const diff = Math.round((ms - now) / 1000);
  if (diff >= 60) {
    if (diff < 3600) return `in ${Math.floor(diff / 60)} min`;
    if (diff < 86_400) return `in ${Math.floor(diff / 3600)} h`;
    return `in ${Math.floor(diff / 86_400)} d`;
  }
  const ago = Math.max(0, -diff);
  if (ago < 60) return "just now";
  if (ago < 3600) return `${Math.floor(ago / 60)} min ago`;
  if (ago < 86_400) return `${Math.floor(ago / 3600)} h ago`;
  if (ago < RECENT_S) return `${Math.floor(ago / 86_400)} d ago`;
  return formatDate(ms);
}

/** An ISO week ("2025-W03") as the date of its Monday (UTC); any other text cut to 10 characters. */
export function weekLabel(value: string): string {
  const m = /^(\d{4})-W(\d{1,2})$/.exec(value);
  if (!m) return value.slice(0, 10);
  const year = Number(m[1]);
  const week = Number(m[2]);
  const jan4 = new Date(Date.UTC(year, 0, 4));
  const monday = Date.UTC(year, 0, 4) - ((jan4.getUTCDay() + 6) % 7) * 86_400_000 + (week - 1) * 7 * 86_400_000;
  return new Date(monday).toISOString().slice(0, 10);
}

/** A share in per cent: "0%", "<0.1%", one decimal below 10, else whole. */
export function shareText(ratio: number): string {
  const pct = ratio * 100;
  if (pct === 0) return "0%";
  if (pct < 0.1) return "<0.1%";
  if (pct < 10) return `${trimZero(pct.toFixed(1))}%`;
  return `${Math.round(pct)}%`;
}

/** "3 of 40 (7.5%)"; without the share when the total is not above 0. */
export function partOfTotal(part: number | null, total: number | null): string {
  const head = `${formatCount(part)} of ${formatCount(total)}`;
  if (part === null || total === null || !(total > 0)) return head;
  return `${head} (${shareText(part / total)})`;
}

export type DiskLevel = "ok" | "high" | "critical";

/** How full a disk is: "critical" from 95 %, "high" from 85 %. */
export function diskLevel(free: number, total: number): { used: number; ratio: number; level: DiskLevel } {
  const used = Math.max(0, total - free);
  const ratio = total > 0 ? Math.min(1, used / total) : 0;
  const level: DiskLevel = ratio >= 0.95 ? "critical" : ratio >= 0.85 ? "high" : "ok";
  return { used, ratio, level };
}

export { trimZero };
