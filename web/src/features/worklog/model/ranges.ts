// Range presets and the stored settings of the work-log export.
import { addDays, addMonths, isValidDate, weekdayOf } from "../../../lib/dates/calendar";

export type RangePreset = "this-week" | "last-week" | "this-sprint" | "last-sprint" | "this-month" | "last-month" | "last-30" | "custom";

export const PRESETS: readonly { value: RangePreset; label: string }[] = [
  { value: "this-week", label: "This week" },
  { value: "last-week", label: "Last week" },
  { value: "this-sprint", label: "This sprint" },
  { value: "last-sprint", label: "Last sprint" },
  { value: "this-month", label: "This month" },
  { value: "last-month", label: "Last month" },
  { value: "last-30", label: "Last 30 days" },
  { value: "custom", label: "Custom" },
];

/** A shared sprint as the presets see it. */
export interface PresetSprint {
  id: string;
  name: string;
  start: string;
  end: string;
  goal: string;
  open: boolean;
}

/**
 * The sprint a sprint preset names: "this-sprint" the open one running today,
 * else the last containing today; "last-sprint" the one before it. Sprints
 * come sorted by start.
 */
export function presetSprint(preset: RangePreset, sprints: readonly PresetSprint[], today: string): PresetSprint | null {
  if (preset !== "this-sprint" && preset !== "last-sprint") return null;
  const containing = sprints.filter((s) => s.start <= today && today <= s.end);
  const current = containing.find((s) => s.open) ?? containing[containing.length - 1] ?? null;
  if (preset === "this-sprint" || current === null) return preset === "this-sprint" ? current : null;
  const at = sprints.indexOf(current);
  return at > 0 ? sprints[at - 1]! : null;
}

/** The presets offered: the sprint ones only when their sprint exists. */
export function offeredPresets(sprints: readonly PresetSprint[], today: string): RangePreset[] {
  return PRESETS.map((p) => p.value).filter((v) => (v !== "this-sprint" && v !== "last-sprint") || presetSprint(v, sprints, today) !== null);
}

export function presetRange(
  preset: RangePreset,
  today: string,
  weekStart: number,
  custom: { from: string; to: string } | null,
  sprints: readonly PresetSprint[] = [],
): { from: string; to: string } {
  const sprint = presetSprint(preset, sprints, today);
  if (sprint) return { from: sprint.start, to: sprint.end };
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
