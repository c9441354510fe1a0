// Tasks & quick add: what new tasks start with and what the lists show.
import { useEngineRecords } from "../../../../bindings/engineContext";
import { useSettings } from "../../../../bindings/settings";
import { formatLength } from "../../../../lib/dates/time";
import { Select } from "../../../../ui/Input";
import { Segmented } from "../../../../ui/Segmented";
import { Switch } from "../../../../ui/Switch";
import { rowFields, SettingRow, SettingsGroup } from "../../../settings";
import { PRIORITY_COLOURS } from "../../model/records/effort";
import { isArchived } from "../../model/records/project";
import { activeProjects, liveProjects } from "../../model/records/queries";
import { taskSettingsSection } from "../../model/records/settings";

const PRIORITIES: readonly [number, string][] = [
  [1, "P1 !!"],
  [2, "P2 !"],
  [3, "P3"],
  [4, "None"],
];
const DURATIONS = [15, 30, 45, 60, 90, 120];
const COMPLETED: readonly [number, string][] = [
  [0, "Don't show"],
  [1, "Last day"],
  [7, "Last 7 days"],
  [30, "Last 30 days"],
  [90, "Last 90 days"],
  [365, "Last year"],
];

export default function TasksSettings() {
  const engine = useEngineRecords();
  const [values, set] = useSettings(taskSettingsSection);
  const active = activeProjects(engine);
  const chosen = values.defaultProject !== null ? liveProjects(engine).find((p) => p.id === values.defaultProject) : undefined;
  const archivedDefault = chosen && isArchived(chosen) ? chosen : undefined;
  const durations = DURATIONS.includes(values.defaultDuration) ? DURATIONS : [...DURATIONS, values.defaultDuration].sort((a, b) => a - b);
  const completed = COMPLETED.some(([d]) => d === values.showCompletedDays) ? COMPLETED : [...COMPLETED, [values.showCompletedDays, `Last ${values.showCompletedDays} days`] as [number, string]];

  return (
    <>
      <SettingsGroup title="New tasks">
        <SettingRow
          id="default-project" {...rowFields(taskSettingsSection, values, set)}
          {...(archivedDefault ? { hint: `${archivedDefault.name} is archived, so new tasks go to the Inbox until you unarchive it or pick another.` } : {})}
        >
          <Select aria-label="Default project" value={chosen ? chosen.id : ""} onChange={(e) => set({ defaultProject: e.target.value === "" ? null : e.target.value })}>
            <option value="">Inbox</option>
            {active.map((p) => (
              <option key={p.id} value={p.id}>
                {p.name}
              </option>
            ))}
            {archivedDefault && <option value={archivedDefault.id}>{`${archivedDefault.name} (archived: Inbox for now)`}</option>}
          </Select>
        </SettingRow>
        <SettingRow id="default-priority" {...rowFields(taskSettingsSection, values, set)}>
          <Segmented<number>
            label="Default priority"
            value={values.defaultPriority}
            onChange={(defaultPriority) => set({ defaultPriority })}
            options={PRIORITIES.map(([p, label]) => ({
              value: p,
              label: (
                <>
                  <span className="settings-dot" style={{ background: PRIORITY_COLOURS[p] }} aria-hidden="true" />
                  {label}
                </>
              ),
            }))}
          />
        </SettingRow>
        <SettingRow id="default-duration" {...rowFields(taskSettingsSection, values, set)}>
          <Select aria-label="Default duration" value={values.defaultDuration} onChange={(e) => set({ defaultDuration: Number(e.target.value) })}>
            {durations.map((m) => (
              <option key={m} value={m}>
                {formatLength(m)}
              </option>
            ))}
          </Select>
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Lists">
        <SettingRow id="today-overdue" {...rowFields(taskSettingsSection, values, set)}>
          <Switch checked={values.todayIncludesOverdue} onChange={(on) => set({ todayIncludesOverdue: on })} label="Show overdue tasks in Today" />
        </SettingRow>
        <SettingRow id="completed" {...rowFields(taskSettingsSection, values, set)}>
          <Select aria-label="Completed tasks" value={values.showCompletedDays} onChange={(e) => set({ showCompletedDays: Number(e.target.value) })}>
            {completed.map(([d, label]) => (
              <option key={d} value={d}>
                {label}
              </option>
            ))}
          </Select>
        </SettingRow>
        <SettingRow id="subtasks" {...rowFields(taskSettingsSection, values, set)}>
          <Switch checked={values.completeChildren} onChange={(on) => set({ completeChildren: on })} label="Completing a task completes its subtasks" />
        </SettingRow>
      </SettingsGroup>
    </>
  );
}
