// The words of the trash page: row titles, detail lines, confirmations.
import { localDateOf } from "../../../lib/dates/calendar";
import { formatTime } from "../../../lib/dates/format";
import { dueLabel } from "../../../lib/dates/labels";
import type { TrashItem, TrashType } from "./items";

export const DAY_MS = 86_400_000;
/** How long an item waits before the automatic empty deletes it. */
export const AUTO_EMPTY_AFTER_MS = 30 * DAY_MS;

const plural = (n: number, one: string, many: string): string => `${n} ${n === 1 ? one : many}`;

export const TYPE_LABEL: Record<TrashType, string> = { task: "Task", project: "Project", note: "Note", folder: "Folder" };

export function countLabel(n: number): string {
  return plural(n, "item", "items");
}

/** What follows the title: " (+2 subtasks)", " (+1 note, 2 folders)", or "". */
export function titleSuffix(item: TrashItem): string {
  if (item.type === "task" && item.subtasks > 0) return ` (+${plural(item.subtasks, "subtask", "subtasks")})`;
  if (item.type === "folder" && item.notes + item.folders > 0) {
    const parts: string[] = [];
    if (item.notes > 0) parts.push(plural(item.notes, "note", "notes"));
    if (item.folders > 0) parts.push(plural(item.folders, "folder", "folders"));
    return ` (+${parts.join(", ")})`;
  }
  return "";
}

/** Whole days left before the automatic empty takes the item, never below 0. */
export function daysLeft(deletedAt: number, now: number): number {
  return Math.max(0, Math.ceil((deletedAt + AUTO_EMPTY_AFTER_MS - now) / DAY_MS));
}

function deletedLabel(deletedAt: number, now: number): string {
  const label = dueLabel(localDateOf(deletedAt), localDateOf(now));
  if (now - deletedAt >= 2 * DAY_MS) return `deleted ${label}`;
  const at = new Date(deletedAt);
  return `deleted ${label}, ${formatTime(at.getHours(), at.getMinutes())}`;
}

/** The detail line: type · place · when deleted · (with auto-empty) days left. */
export function detailLine(item: TrashItem, now: number, autoEmpty: boolean): string {
  const parts = [TYPE_LABEL[item.type]];
  const place = item.place;
  if (place) {
    if (place.state === "live") parts.push(`in ${place.name}`);
    else if (place.state === "same") parts.push(`deleted with “${place.name}”`);
    else parts.push(`was in “${place.name}” (also in the Trash)`);
  }
  parts.push(deletedLabel(item.deletedAt, now));
  if (autoEmpty) parts.push(`gone for good in ${plural(daysLeft(item.deletedAt, now), "day", "days")}`);
  return parts.join(" · ");
}

export interface Confirmation {
  title: string;
  lines: string[];
}

export function confirmAll(count: number): Confirmation {
  return {
    title: `Delete ${countLabel(count)} forever?`,
    lines: ["This can’t be undone, on any device. Files attached only to these notes are deleted too."],
  };
}

export function confirmOne(item: TrashItem): Confirmation {
  const lines: string[] = [];
  if (item.type === "task" && item.subtasks > 0) {
    lines.push(item.subtasks === 1 ? "Its 1 subtask goes too." : `Its ${item.subtasks} subtasks go too.`);
  }
  const inside = item.type === "folder" ? item.notes + item.folders : 0;
  if (inside > 0) {
    lines.push(
      inside === 1 ? "The 1 note or folder deleted with it goes too." : `The ${inside} notes and folders deleted with it go too.`,
    );
  }
  lines.push("This can’t be undone, on any device. Files attached only to it are deleted too.");
  return { title: `Delete “${item.title}” forever?`, lines };
}
