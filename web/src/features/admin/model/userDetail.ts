// One account in full, as the detail dialog shows it.
import { asList, bool, count, isObj, num, obj, str, text, toMs, type Obj } from "./read";
import { readUser, type UserRow } from "./users";

export interface DeviceRow {
  id: string;
  name: string;
  kind: string;
  client: string | null;
  last_seen: number | null;
  revoked_at: number | null;
}

export interface JobRow {
  kind: string;
  fail_count: number;
  last_ok_at: number | null;
  due_at: number | null;
  last_error: string | null;
}

export interface Channel {
  kind: string;
  status: string;
  fail_count: number | null;
  retry_at: number | null;
  last_notified_at: number | null;
  notifications: number;
  expires_at: number | null;
  last_error: string | null;
}

export interface UserDetail extends UserRow {
  google_calls: { calendar: number; drive: number; notifications: number | null } | null;
  usage: { day: string; db_bytes: number; att_bytes: number }[];
  device_list: DeviceRow[];
  jobs: JobRow[];
  calendar_push: { enabled: boolean; channels: Channel[] } | null;
}

/** Signed-out devices last, then the most recently seen first. */
export function orderDevices(devices: readonly DeviceRow[]): DeviceRow[] {
  return [...devices].sort((a, b) => {
    const ra = a.revoked_at !== null;
    const rb = b.revoked_at !== null;
    if (ra !== rb) return ra ? 1 : -1;
    return (b.last_seen ?? -1) - (a.last_seen ?? -1);
  });
}

/** The detail reply, already lifted by the client (its `devices` is the list there). */
export function readUserDetail(o: Obj): UserDetail {
  const row = readUser({ ...o, devices: 0 });
  const calls = isObj(o.google_calls) ? o.google_calls : null;
  const push = isObj(o.calendar_push) ? o.calendar_push : null;
  const devices = asList(o.devices)
    .filter(isObj)
    .map((d) => ({
      id: str(d.id) ?? "",
      name: str(d.name) ?? "",
      kind: str(d.kind) ?? "",
      client: text(d.client),
      last_seen: toMs(d.last_seen),
      revoked_at: toMs(d.revoked_at),
    }));
  return {
    ...row,
    devices: devices.filter((d) => d.revoked_at === null).length,
    google_calls: calls ? { calendar: count(calls.calendar), drive: count(calls.drive), notifications: num(calls.notifications) } : null,
    usage: asList(o.usage)
      .filter(isObj)
      .map((u) => ({ day: str(u.day) ?? "", db_bytes: count(u.db_bytes), att_bytes: count(u.att_bytes) })),
    device_list: orderDevices(devices),
    jobs: asList(o.jobs)
      .filter(isObj)
      .map((j) => ({
        kind: str(j.kind) ?? "",
        fail_count: count(j.fail_count),
        last_ok_at: toMs(j.last_ok_at),
        due_at: toMs(j.due_at),
        last_error: text(j.last_error),
      })),
    calendar_push: push
      ? {
          enabled: bool(push.enabled),
          channels: asList(push.channels)
            .filter(isObj)
            .map((c) => ({
              kind: str(c.kind) ?? "",
              status: str(c.status) ?? "",
              fail_count: num(c.fail_count),
              retry_at: toMs(c.retry_at),
              last_notified_at: toMs(c.last_notified_at),
              notifications: count(c.notifications),
              expires_at: toMs(c.expires_at),
              last_error: text(c.last_error),
            })),
        }
      : null,
  };
}

export interface ChannelState {
  text: string;
  tone: "ok" | "warn" | "bad" | "muted";
  title?: string;
}

export function channelState(c: Channel): ChannelState {
  switch (c.status) {
    case "live":
      return { text: "Live", tone: "ok" };
    case "waiting":
      return { text: "Waiting for Google", tone: "muted", title: "Made, but Google hasn’t delivered on it yet: still polled" };
    case "starting":
      return { text: "Starting", tone: "muted" };
    case "expired":
      return { text: "Expired", tone: "warn" };
    case "failed":
      return { text: `Failed ${c.fail_count ?? 1}×`, tone: "bad" };
    default:
      return { text: "No push: polled", tone: "muted", title: "Google offers no push for this calendar" };
  }
}

/** "Calendar list", or "Calendar 1", "Calendar 2"… for the others in turn. */
export function channelNames(channels: readonly Channel[]): string[] {
  let n = 0;
  return channels.map((c) => (c.kind === "list" ? "Calendar list" : `Calendar ${++n}`));
}

export { obj };
