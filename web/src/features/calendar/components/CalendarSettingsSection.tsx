// The calendar section of the Settings page: where blocks go, the default
// reminder, what happens to a done task's event, and Google sync.
import { useEffect, useState, type ReactNode } from "react";
import { useOnline } from "../../../bindings/env";
import "./CalendarSettingsSection.css";
import { Button } from "../../../ui/Button";
import { Select } from "../../../ui/Input";
import { SectionHeading } from "../../../ui/PageHeader";
import { Segmented } from "../../../ui/Segmented";
import { calendarApi } from "../model/api";
import { refreshCalendars } from "../model/calendarList";
import { reminderDefaultLabel } from "../model/reminderText";
import {
  CALENDAR_SETTINGS_ROWS,
  NO_CALENDARS_HINT,
  calendarSyncLines,
  defaultCalendarOptions,
  type CalendarSettingsRow,
  type SyncRowState,
} from "../model/settingsRows";
import { primaryCalendar, resolveCalendar } from "../model/target";
import { ReminderSelect } from "./editors/fields";
import { useCalendars, useCalendarSettings } from "./useCalendars";

function rowOf(id: CalendarSettingsRow["id"]): CalendarSettingsRow {
  return CALENDAR_SETTINGS_ROWS.find((r) => r.id === id)!;
}

function Row({ id, children }: { id: CalendarSettingsRow["id"]; children: ReactNode }) {
  const row = rowOf(id);
  return (
    <div className="cal-settings__row" data-settings-row={id}>
      <div className="cal-settings__text">
        <span className="cal-settings__label">{row.label}</span>
        {row.hint && <span className="cal-settings__hint">{row.hint}</span>}
        {row.info && <span className="cal-settings__hint">{row.info}</span>}
      </div>
      <div className="cal-settings__control">{children}</div>
    </div>
  );
}

/** The calendar rows, for the Settings page; `accountGoogleHref` leads to the account's Google row. */
export function CalendarSettingsSection({ accountGoogleHref }: { accountGoogleHref: string }) {
  const calendars = useCalendars();
  const [settings, update] = useCalendarSettings();
  const online = useOnline();
  const [sync, setSync] = useState<SyncRowState>({ kind: "loading" });
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (!online) return;
    let live = true;
    calendarApi.status().then(
      (status) => live && setSync({ kind: "status", status }),
      (error: unknown) => live && setSync({ kind: "failed", error }),
    );
    return () => {
      live = false;
    };
  }, [online]);

  const syncNow = (): void => {
    setBusy(true);
    calendarApi
      .refresh()
      .then(
        (status) => {
          setSync({ kind: "status", status });
          return refreshCalendars(true);
        },
        (error: unknown) => setSync({ kind: "failed", error }),
      )
      .finally(() => setBusy(false));
  };

  const defaultId = resolveCalendar(null, settings.defaultCalendarId, calendars);
  const defaultCalendar = calendars.find((c) => c.id === defaultId) ?? primaryCalendar(calendars);
  const lines = calendarSyncLines(online ? sync : { kind: "offline" });

  return (
    <section className="cal-settings" aria-label="Calendar">
      <SectionHeading>Tasks on the calendar</SectionHeading>
      <Row id="default-calendar">
        {calendars.length === 0 ? (
          <span className="cal-settings__hint">{NO_CALENDARS_HINT}</span>
        ) : (
          <Select
            aria-label="Default calendar"
            value={settings.defaultCalendarId ?? ""}
            onChange={(e) => update({ defaultCalendarId: e.currentTarget.value || null })}
          >
            {defaultCalendarOptions(calendars, settings.defaultCalendarId).map((o) => (
              <option key={o.value ?? ""} value={o.value ?? ""}>
                {o.label}
              </option>
            ))}
          </Select>
        )}
      </Row>
      <Row id="default-reminder">
        <ReminderSelect
          value={settings.defaultReminders}
          defaultLabel={reminderDefaultLabel(null, defaultCalendar?.default_reminders)}
          onChange={(defaultReminders) => update({ defaultReminders })}
        />
      </Row>
      <Row id="done-tasks">
        <Segmented
          size="sm"
          label="When a task is done"
          value={settings.doneTasks}
          options={[
            { value: "keep", label: "Keep the event ✓" },
            { value: "remove", label: "Remove it" },
          ]}
          onChange={(doneTasks) => update({ doneTasks })}
        />
      </Row>
      <SectionHeading>Sync</SectionHeading>
      <Row id="calendar-sync">
        <div className="cal-settings__sync">
          {lines.map((line) => (
            <p key={line.text} className="cal-settings__hint">
              {line.text}
              {line.connect && (
                <>
                  {" "}
                  <a href={accountGoogleHref}>Connect it in Account</a>
                </>
              )}
            </p>
          ))}
          <Button size="sm" variant="secondary" busy={busy} disabled={!online} onClick={syncNow}>
            {busy ? "Syncing…" : "Sync now"}
          </Button>
        </div>
      </Row>
    </section>
  );
}
