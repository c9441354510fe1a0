// The short texts of blocks on rows and cards: lengths, the block chip, the
// time meta of a task and the hint of its next block. Instants read on the
// device's clock.
import { daysBetween, localDateOf } from "../../../../lib/dates/calendar";
import { formatDate, formatTime } from "../../../../lib/dates/format";
import { formatLength } from "../../../../lib/dates/time";
import { SHORT_DAYS } from "../recurrence/describe";
import { weekdayOf } from "../../../../lib/dates/calendar";
import type { Task } from "../records/task";
import { blockStart, type Block } from "./block";

/** "< 1m", "45m", "2h", "1h 30m": lengths on rows and in Metrics. */
export function compactLength(minutes: number): string {
  if (minutes < 1) return "< 1m";
  const total = Math.round(minutes);
  const h = Math.floor(total / 60);
  const m = total % 60;
  return [h > 0 ? `${h}h` : "", m > 0 ? `${m}m` : ""].filter(Boolean).join(" ");
}

/** "< 1 min", "45 min", "1 h 30 min": spent time and focus lengths in the detail, where a short stretch must not read as nothing. */
export function detailLength(minutes: number): string {
  return minutes < 1 ? "< 1 min" : formatLength(minutes);
}

export function blockCountText(n: number): string {
  return `${n} ${n === 1 ? "block" : "blocks"}`;
}

/** Open-ended: "Open-ended", the worked time and the block count; else the worked time from a minute on. */
export function timeMeta(task: Pick<Task, "effort">, workedMinutes: number, blocks: number): string | null {
  if (task.effort === "open") {
    const parts = ["Open-ended"];
    if (workedMinutes >= 1) parts.push(compactLength(workedMinutes));
    if (blocks > 0) parts.push(blockCountText(blocks));
    return parts.join(" · ");
  }
  return workedMinutes >= 1 ? compactLength(workedMinutes) : null;
}

export type BlockState = "past" | "now" | "upcoming";

export function blockState(block: Block, now: number, zone: string | null): BlockState {
  const start = blockStart(block, zone);
  if (start + block.duration * 60000 <= now) return "past";
  return start <= now ? "now" : "upcoming";
}

/** A time of day of an instant, in the user's clock format. */
export function clockOf(instant: number): string {
  const d = new Date(instant);
  return formatTime(d.getHours(), d.getMinutes());
}

/** "Today", "Tomorrow", "Yesterday", a short weekday two to six days ahead, else the date. */
export function dayLabel(date: string, today: string): string {
  const ahead = daysBetween(today, date);
  if (ahead === 0) return "Today";
  if (ahead === 1) return "Tomorrow";
  if (ahead === -1) return "Yesterday";
  if (ahead >= 2 && ahead <= 6) return SHORT_DAYS[weekdayOf(date)] as string;
  return formatDate(date);
}

/** As `dayLabel`, with short weekdays two to six days back as well. */
export function pastDayLabel(date: string, today: string): string {
  const ahead = daysBetween(today, date);
  if (ahead >= -6 && ahead <= -2) return SHORT_DAYS[weekdayOf(date)] as string;
  return dayLabel(date, today);
}

const RELATIVE = new Set(["Today", "Tomorrow", "Yesterday"]);
const lowerRelative = (label: string) => (RELATIVE.has(label) ? label.toLowerCase() : label);

export interface BlockChip {
  kind: "now" | "next" | "last";
  text: string;
  /** For screen readers and the title. */
  label: string;
  today: boolean;
}

/** The current block (running or next), or, when asked, the last one; null without blocks. */
export function blockChip(blocks: readonly Block[], now: number, zone: string | null, withLast = false): BlockChip | null {
  if (blocks.length === 0) return null;
  const today = localDateOf(now);
  let current: Block | null = null;
  let currentStart = Infinity;
  let latest: Block | null = null;
  let latestStart = -Infinity;
  for (const b of blocks) {
    const start = blockStart(b, zone);
    if (start + b.duration * 60000 > now && start < currentStart) {
      current = b;
      currentStart = start;
    }
    if (start > latestStart) {
      latest = b;
      latestStart = start;
    }
  }
  if (current) {
    if (currentStart <= now) {
      const until = clockOf(currentStart + current.duration * 60000);
      return { kind: "now", text: `Now · until ${until}`, label: `Block running now, until ${until}`, today: true };
    }
    const date = localDateOf(currentStart);
    const text = `${dayLabel(date, today)} ${clockOf(currentStart)}`;
    return { kind: "next", text, label: `Next block: ${text}`, today: date === today };
  }
  if (!withLast || !latest) return null;
  const label = pastDayLabel(localDateOf(latestStart), today);
  return { kind: "last", text: `last: ${lowerRelative(label)}`, label: `Last block: ${label}`, today: false };
}

/** "Due tomorrow · next block fri 09:00", "Block running now"…; null when neither part applies. */
export function taskTimeHint(task: Pick<Task, "due">, blocks: readonly Block[], now: number, zone: string | null): string | null {
  const today = localDateOf(now);
  const parts: string[] = [];
  if (task.due) parts.push(`due ${lowerRelative(dayLabel(task.due, today))}`);
  const chip = blockChip(blocks, now, zone);
  if (chip?.kind === "now") parts.push("block running now");
  else if (chip?.kind === "next") {
    const start = blocks.map((b) => blockStart(b, zone)).filter((s) => s > now).sort((a, b) => a - b)[0] as number;
    parts.push(`next block ${lowerRelative(dayLabel(localDateOf(start), today))} ${clockOf(start)}`);
  }
  if (parts.length === 0) return null;
  const text = parts.join(" · ");
  return text[0]!.toUpperCase() + text.slice(1);
}

/** Minutes of the blocks' past part, each minute once however blocks overlap. Routine slots are no work. */
export function spentMinutes(blocks: readonly Block[], now: number, zone: string | null): number {
  const spans = blocks
    .filter((b) => !b.slot)
    .map((b) => {
      const start = blockStart(b, zone);
      return [start, Math.min(now, start + b.duration * 60000)] as const;
    })
    .filter(([s, e]) => e > s)
    .sort((a, b) => a[0] - b[0]);
  let total = 0;
  let end = -Infinity;
  for (const [s, e] of spans) {
    if (e <= end) continue;
    total += e - Math.max(s, end);
    end = e;
  }
  return total / 60000;
}
