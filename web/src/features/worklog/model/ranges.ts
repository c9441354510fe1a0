// Range presets and the stored settings of the work-log export.
import { addDays, addMonths, isValidDate, weekdayOf } from "../../../lib/dates/calendar";

export type RangePreset = "this-week" | "last-week" | "this-month" | "last-month" | "last-30" | "custom";

export const PRESETS: readonly { value: RangePreset; label: string }[] = [
  { value: "this-week", label: "This week" },
  { value: "last-week", label: "Last week" },
  { value: "this-month", label: "This month" },
  { value: "last-month", label: "Last month" },
  { value: "last-30", label: "Last 30 days" },
  { value: "custom", label: "Custom" },
];

export function presetRange(preset: RangePreset, today: string, weekStart: number, custom: { from: string; to: string } | null): { from: string; to: string } {
  const weekFrom = addDays(today, -((weekdayOf(today) - weekStart + 7) % 7));
  const monthFrom = `${today.slice(0, 8)}01`;
  switch (preset) {
    case "last-week":
      return { from: addDays(weekFrom, -7), to: addDays(weekFrom, -1) };
    case "this-month":
      return { from: monthFrom, to: addDays(addMonths(monthFrom, 1), -1) };
    case "last-month":
      return { from: addMonths(monthFrom, -1), to: addDays(monthFrom, -1) };
    case "last-30":
      return { from: addDays(today, -29), to: today };
    case "custom":
      if (custom) return custom;
      return { from: weekFrom, to: addDays(weekFrom, 6) };
    default:
      return { from: weekFrom, to: addDays(weekFrom, 6) };
  }
}

export interface WorkLogSettings {
  preset: RangePreset;
  custom: { from: string; to: string } | null;
  subtasks: boolean;
  action: "export" | "copy";
  last: { at: number; from: string; to: string; action: "export" | "copy" } | null;
}

export const DEFAULT_SETTINGS: WorkLogSettings = { preset: "this-week", custom: null, subtasks: true, action: "export", last: null };

export function readSettings(raw: unknown): WorkLogSettings {
  const o = raw !== null && typeof raw === "object" ? (raw as Record<string, unknown>) : {};
  const c = o.custom as { from?: unknown; to?: unknown } | null | undefined;
  const custom = c && isValidDate(c.from) && isValidDate(c.to) && c.from <= c.to ? { from: c.from, to: c.to } : null;
  let preset = PRESETS.some((p) => p.value === o.preset) ? (o.preset as RangePreset) : "this-week";
  if (preset === "custom" && !custom) preset = "this-week";
  const l = o.last as Record<string, unknown> | null | undefined;
  const last =
    l && typeof l.at === "number" && isValidDate(l.from) && isValidDate(l.to) && (l.action === "export" || l.action === "copy")
      ? { at: l.at, from: l.from, to: l.to, action: l.action as "export" | "copy" }
      : null;
  return {
    preset,
    custom: preset === "custom" ? custom : null,
    subtasks: typeof o.subtasks === "boolean" ? o.subtasks : true,
    action: o.action === "copy" ? "copy" : "export",
    last,
  };
}
