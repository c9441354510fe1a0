// The overview tab's three replies, read field by field.
import { asList, bool, count, isObj, num, obj, str, text, toMs } from "./read";
import type { AlertRule } from "./overview";
import { ownLookup } from "../../../lib/ownLookup";

export function readOverview(raw: unknown) {
  const o = obj(raw);
  const users = obj(o.users);
  const devices = obj(o.devices);
  const storage = obj(o.storage);
  const server = obj(o.server);
  const google = obj(o.google);
  const calls = isObj(google.calls_today) ? google.calls_today : null;
  const push = isObj(google.calendar_push) ? google.calendar_push : null;
  const jobs = obj(o.jobs);
  return {
    users: {
      total: count(users.total),
      disabled: count(users.disabled),
      active_1d: count(users.active_1d),
      active_7d: count(users.active_7d),
      active_30d: count(users.active_30d),
    },
    devices: { web: count(devices.web), desktop: count(devices.desktop) },
    storage: {
      db_bytes: count(storage.db_bytes),
      att_bytes: count(storage.att_bytes),
      by_day: asList(storage.by_day)
        .filter(isObj)
        .map((d) => ({ day: str(d.day) ?? "", db: num(d.db), att: num(d.att) })),
    },
    signups_by_week: asList(o.signups_by_week)
      .filter(isObj)
      .map((w) => ({ week: str(w.week) ?? "", count: count(w.count) })),
    server: {
      disk_free_bytes: num(server.disk_free_bytes),
      disk_total_bytes: num(server.disk_total_bytes),
      version: text(server.version),
      uptime_s: num(server.uptime_s),
      mem_rss_bytes: num(server.mem_rss_bytes),
      requests_24h: count(server.requests_24h),
      errors_24h: count(server.errors_24h),
      ws_open: num(server.ws_open),
      tenants_open: num(server.tenants_open),
    },
    google: {
      connected: count(google.connected),
      needs_reauth: count(google.needs_reauth),
      calls_today: calls ? { calendar: count(calls.calendar), drive: count(calls.drive) } : null,
      calendar_daily_limit: num(google.calendar_daily_limit),
      calendar_push: push
        ? { enabled: bool(push.enabled), live: count(push.live), waiting: count(push.waiting), failing: count(push.failing) }
        : null,
    },
    jobs: { failing: count(jobs.failing), queued: count(jobs.queued) },
  };
}

export type Overview = ReturnType<typeof readOverview>;

export function readAlerts(raw: unknown) {
  const o = obj(raw);
  const email = obj(o.email);
  return {
    enabled: o.enabled !== false,
    check_every_s: num(o.check_every_s),
    last_run_at: toMs(o.last_run_at),
    alerts: asList(o.alerts)
      .filter(isObj)
      .map(
        (a): AlertRule => ({
          key: str(a.key) ?? "",
          firing: bool(a.firing),
          since: toMs(a.since),
          title: str(a.title) ?? "",
          summary: str(a.summary) ?? "",
          detail: str(a.detail) ?? "",
        }),
      ),
    email: { configured: bool(email.configured), to: text(email.to), from: text(email.from) },
    deep_health: bool(o.deep_health),
    history: asList(o.history)
      .filter(isObj)
      .map((h) => ({
        id: String(h.id ?? ""),
        at: toMs(h.at),
        event: str(h.event) ?? "",
        title: str(h.title) ?? "",
        summary: str(h.summary) ?? "",
        email: text(h.email),
      })),
    settings: asList(o.settings)
      .filter(isObj)
      .map((s) => ({ label: str(s.label) ?? "", env: str(s.env) ?? "", value: String(s.value ?? "") })),
  };
}

export type AlertsState = ReturnType<typeof readAlerts>;

export function readSummary(raw: unknown) {
  const o = obj(raw);
  const crash = obj(o.crash_free);
  return {
    new_24h: count(o.new_24h),
    reopened_24h: count(o.reopened_24h),
    open: count(o.open),
    feedback_new: count(o.feedback_new),
    crash_free: {
      days: count(crash.days),
      versions: asList(crash.versions)
        .filter(isObj)
        .map((v) => ({ client: text(v.client), starts: count(v.starts), crashed: count(v.crashed) })),
    },
  };
}

export type ErrorSummary = ReturnType<typeof readSummary>;

const EVENTS: Record<string, string> = { fired: "Fired", "still firing": "Still firing", resolved: "Resolved", test: "Test email" };

export function alertEventLabel(event: string): string {
  return ownLookup(EVENTS, event) ?? event;
}

/** The alerts' state line: off, not checked yet, firing, or all clear. */
export function alertsHeadline(a: AlertsState): { text: string; icon: "bell-off" | "clock" | "alert" | "check"; tone: "muted" | "bad" | "ok" } {
  if (!a.enabled) return { text: "Off (ALERTS=off)", icon: "bell-off", tone: "muted" };
  if (a.alerts.length === 0) return { text: "Not checked yet", icon: "clock", tone: "muted" };
  const firing = a.alerts.filter((r) => r.firing).length;
  if (firing > 0) return { text: `${firing} firing`, icon: "alert", tone: "bad" };
  return { text: "All clear", icon: "check", tone: "ok" };
}
