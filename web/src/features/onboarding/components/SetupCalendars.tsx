// The setup's calendar choice once Google is connected: which calendars
// show (an unticked one joins the hidden calendars) and where new blocks go.
import { useEffect, useState } from "react";
import { calendarListCache, DefaultCalendarControl, useCalendars, useCalendarSettings } from "../../calendar";
import { Checkbox, SkeletonLines } from "../../../ui";

export function SetupCalendars() {
  const calendars = useCalendars();
  const [settings, write] = useCalendarSettings();
  const [loaded, setLoaded] = useState(false);

  useEffect(() => {
    let live = true;
    void calendarListCache.refresh(false).finally(() => {
      if (live) setLoaded(true);
    });
    return () => {
      live = false;
    };
  }, []);

  if (calendars.length === 0) {
    if (!loaded) return <SkeletonLines n={2} className="setup__skeleton" />;
    return <p className="setup__muted">Your calendars show up here once Google has sent them. You can pick them later in Calendar.</p>;
  }
  const hidden = settings.hiddenCalendars;
  return (
    <div className="setup__calendars">
      <p className="setup__label">Calendars to show</p>
      <ul className="setup__calendar-list">
        {calendars.map((c) => (
          <li key={c.id}>
            <Checkbox
              checked={!hidden.includes(c.id)}
              colour={c.paint.color}
              dashed={c.paint.patterned}
              label={
                <>
                  {c.summary || c.id}
                  {!c.writable && <span className="setup__muted"> read-only</span>}
                </>
              }
              onChange={(on) =>
                write({ hiddenCalendars: on ? hidden.filter((id) => id !== c.id) : [...hidden.filter((id) => id !== c.id), c.id] })
              }
            />
          </li>
        ))}
      </ul>
      <p className="setup__label">New blocks go to</p>
      <DefaultCalendarControl value={settings.defaultCalendarId} onChange={(id) => write({ defaultCalendarId: id })} />
    </div>
  );
}
