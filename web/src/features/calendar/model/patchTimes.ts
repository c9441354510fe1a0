// Times sent to Google: local date-times with the numeric offset the
// device's zone has at that very instant, so a time across a clock change
// still names the same moment.
import { localDateOf } from "../../../lib/dates/calendar";

const pad = (n: number): string => String(n).padStart(2, "0");

/** "2025-03-01T09:30:00+01:00" for an instant, in the device's zone. */
export function offsetDateTime(instant: number): string {
  const d = new Date(instant);
  const offset = -d.getTimezoneOffset();
  const sign = offset < 0 ? "-" : "+";
  const abs = Math.abs(offset);
  return `${localDateOf(instant)}T${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}${sign}${pad(Math.floor(abs / 60))}:${pad(abs % 60)}`;
}
