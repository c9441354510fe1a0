// The palette's one-step repeat of a project's last work-log export: its
// label and detail, and the range its stored settings give today.
import { rangeText } from "./dialogTexts";
import { offeredPresets, presetRange, presetSprint, PRESETS, type PresetSprint, type WorkLogSettings } from "./ranges";

export interface RepeatPlan {
  label: string;
  detail: string;
  from: string;
  to: string;
  sprintId: string | null;
  settings: WorkLogSettings;
}

const sprintText = (s: PresetSprint): string => `${s.name} (${rangeText(s.start, s.end)})`;

export function repeatPlan(projectName: string, settings: WorkLogSettings, sprints: readonly PresetSprint[], today: string, weekStart: number): RepeatPlan {
  const preset = offeredPresets(sprints, today).includes(settings.preset) ? settings.preset : "this-week";
  const range = presetRange(preset, today, weekStart, settings.custom, sprints);
  const sprint = presetSprint(preset, sprints, today);
  const presetLabel = PRESETS.find((p) => p.value === preset)!.label;
  return {
    label: `${settings.action === "copy" ? "Copy" : "Export"} work log for ${projectName || "Untitled"} (last settings)`,
    detail: `${presetLabel} · ${sprint ? sprintText(sprint) : rangeText(range.from, range.to)}`,
    ...range,
    sprintId: sprint?.id ?? null,
    settings: { ...settings, preset },
  };
}
