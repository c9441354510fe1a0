import { statfsSync } from "node:fs";
import type { Accounts } from "../auth/accounts.js";
import type { Devices } from "../auth/devices.js";
import type { GoogleStatus } from "../auth/routes.js";
import type { Clock } from "../util/time.js";
import type { SocketHub } from "../ws/hub.js";
import type { Health } from "./alerts.js";
import { isoWeek } from "./dates.js";
import type { AdminFixtures } from "./fixtures.js";
import type { Jobs } from "./jobs.js";
import type { People } from "./people.js";
import type { RequestCounter } from "./requests.js";

const DAY_MS = 86_400_000;
const WEEKS = 12;
const STORAGE_DAYS = 30;
export const SERVICE_VERSION = "0.6.0";

export interface OverviewDeps {
  accounts: Accounts;
  devices: Devices;
  people: People;
  jobs: Jobs;
  hub: SocketHub;
  requests: RequestCounter;
  fixtures: AdminFixtures;
  google: (accountId: string) => GoogleStatus;
  /** A folder on the disk that holds the data. */
  dataDir: string;
  startedAt: number;
  now: Clock;
}

function disk(dir: string): { free: number; total: number } {
  try {
    const s = statfsSync(dir);
    return { free: s.bavail * s.bsize, total: s.blocks * s.bsize };
  } catch {
    return { free: 0, total: 0 };
  }
}

/** The server's own figures, with whatever a test put in their place. */
export function serverFigures(d: OverviewDeps): Record<string, unknown> {
  const { free, total } = disk(d.dataDir);
  const { requests, errors } = d.requests.last24h();
  const accountsWithSockets = d.accounts.all().filter((a) => d.hub.count(a.id) > 0).length;
  return {
    disk_free_bytes: free,
    disk_total_bytes: total,
    version: SERVICE_VERSION,
    uptime_s: Math.floor((d.now() - d.startedAt) / 1000),
    mem_rss_bytes: process.memoryUsage().rss,
    requests_24h: requests,
    errors_24h: errors,
    ws_open: d.hub.count(null),
    tenants_open: accountsWithSockets,
    ...d.fixtures.server,
  };
}

export function health(d: OverviewDeps): Health {
  const s = serverFigures(d);
  const n = (v: unknown) => (typeof v === "number" ? v : 0);
  return {
    diskFree: n(s.disk_free_bytes),
    diskTotal: n(s.disk_total_bytes),
    requests: n(s.requests_24h),
    errors: n(s.errors_24h),
    failingJobs: d.jobs.failing().length,
  };
}

export function overview(d: OverviewDeps): Record<string, unknown> {
  const t = d.now();
  const rows = d.people.rows().filter((r) => r.status !== "deleted");
  const activeWithin = (days: number) => rows.filter((r) => r.last_active_at !== null && t - r.last_active_at <= days * DAY_MS).length;
  let web = 0;
  let desktop = 0;
  for (const r of rows) {
    for (const dev of d.devices.list(r.id)) {
      if (dev.kind === "web") web += 1;
      else desktop += 1;
    }
  }
  const weeks = new Map<string, number>();
  for (let i = WEEKS - 1; i >= 0; i--) weeks.set(isoWeek(t - i * 7 * DAY_MS), 0);
  for (const a of d.accounts.all()) {
    const w = isoWeek(a.created_at);
    if (weeks.has(w)) weeks.set(w, weeks.get(w)! + 1);
  }
  let connected = 0;
  let needsReauth = 0;
  for (const r of rows) {
    const g = d.google(r.id);
    if (g.connected) connected += 1;
    if (g.needs_reauth) needsReauth += 1;
  }
  return {
    users: {
      total: rows.length,
      disabled: rows.filter((r) => r.status === "disabled").length,
      active_1d: activeWithin(1),
      active_7d: activeWithin(7),
      active_30d: activeWithin(30),
    },
    devices: { web, desktop },
    storage: {
      db_bytes: rows.reduce((s, r) => s + r.db_bytes, 0),
      att_bytes: rows.reduce((s, r) => s + r.att_bytes, 0),
      by_day: d.people.storageByDay(STORAGE_DAYS),
    },
    signups_by_week: [...weeks].map(([week, count]) => ({ week, count })),
    server: serverFigures(d),
    google: { connected, needs_reauth: needsReauth },
    jobs: { failing: d.jobs.failing().length, queued: 0 },
  };
}
