// Calendar: where blocks of work go, the default reminder, what happens to a
// done task's Google event, and the Google sync status.
import { useSettings } from "../../../../bindings/settings";
import { Segmented } from "../../../../ui/Segmented";
import { rowFields, SettingRow, SettingsGroup, useSettingsLink, type SettingsPageContext } from "../../../settings";
import { calendarSettingsSection, type DoneTasks } from "../../model/settings";
import { CalendarSyncStatus, DefaultCalendarControl, DefaultReminderControl } from "../CalendarSettingsControls";

const DONE_TASKS: readonly { value: DoneTasks; label: string }[] = [
  { value: "keep", label: "Keep the event ✓" },
  { value: "remove", label: "Remove it" },
];

export default function CalendarSettings({ online }: SettingsPageContext) {
  const [values, set] = useSettings(calendarSettingsSection);
  const settingsLink = useSettingsLink();
  return (
    <>
      <SettingsGroup title="Tasks on the calendar">
        <SettingRow id="default-calendar" {...rowFields(calendarSettingsSection, values, set)}>
          <DefaultCalendarControl value={values.defaultCalendarId} onChange={(defaultCalendarId) => set({ defaultCalendarId })} />
        </SettingRow>
        <SettingRow id="default-reminder" {...rowFields(calendarSettingsSection, values, set)}>
          <DefaultReminderControl
            value={values.defaultReminders}
            defaultCalendarId={values.defaultCalendarId}
            onChange={(defaultReminders) => set({ defaultReminders })}
          />
        </SettingRow>
        <SettingRow id="done-tasks" {...rowFields(calendarSettingsSection, values, set)}>
          <Segmented size="sm" label="When a task is done" value={values.doneTasks} options={DONE_TASKS} onChange={(doneTasks) => set({ doneTasks })} />
        </SettingRow>
      </SettingsGroup>
      <SettingsGroup title="Sync">
        <SettingRow id="calendar-sync">
          <CalendarSyncStatus online={online} accountGoogleHref={settingsLink("google")} />
        </SettingRow>
      </SettingsGroup>
    </>
  );
}
