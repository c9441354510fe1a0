// The controls of the calendar rows of the Settings page: the default
// calendar, the default reminder and the Google sync status. The page around
// them owns the rows.
import { useEffect, useState } from "react";
import { Button } from "../../../ui/Button";
import { Select } from "../../../ui/Input";
import { calendarApi } from "../model/api";
import { refreshCalendars } from "../model/calendarList";
import { primaryCalendar, ReminderPicker, resolveCalendar, settingsDefaultLabel, type Reminder } from "../../tasks";
import { NO_CALENDARS_HINT, calendarSyncLines, defaultCalendarOptions, type SyncRowState } from "../model/settingsRows";
import { useCalendars } from "./useCalendars";
import "./CalendarSettingsControls.css";

export function DefaultCalendarControl({ value, onChange }: { value: string | null; onChange: (id: string | null) => void }) {
  const calendars = useCalendars();
  if (calendars.length === 0) return <span className="cal-settings__hint">{NO_CALENDARS_HINT}</span>;
  return (
    <Select aria-label="Default calendar" value={value ?? ""} onChange={(e) => onChange(e.currentTarget.value || null)}>
      {defaultCalendarOptions(calendars, value).map((o) => (
        <option key={o.value ?? ""} value={o.value ?? ""}>
          {o.label}
        </option>
      ))}
    </Select>
  );
}

/** The reminder picker; its default reads the default calendar's own reminders. */
export function DefaultReminderControl({
  value,
  defaultCalendarId,
  onChange,
}: {
  value: Reminder[] | null;
  defaultCalendarId: string | null;
  onChange: (list: Reminder[] | null) => void;
}) {
  const calendars = useCalendars();
  const id = resolveCalendar(null, defaultCalendarId, calendars);
  const calendar = calendars.find((c) => c.id === id) ?? primaryCalendar(calendars);
  const own = calendar?.default_reminders ?? null;
  return <ReminderPicker label="Default reminder" value={value} onChange={onChange} defaultLabel={settingsDefaultLabel(own)} fallback={own} />;
}

/** The Google Calendar status with "Sync now"; `accountGoogleHref` leads to the account's Google row. */
export function CalendarSyncStatus({ online, accountGoogleHref }: { online: boolean; accountGoogleHref: string }) {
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

  const lines = calendarSyncLines(online ? sync : { kind: "offline" });
  return (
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
  );
}
