import { isObject } from "../http/body.js";
import type { Clock } from "../util/time.js";
import type { AdminFixtures } from "./fixtures.js";

export interface Rule {
  key: string;
  firing: boolean;
  since: number | null;
  title: string;
  summary: string;
  detail: string | null;
}

export interface AlertEvent {
  id: number;
  at: number;
  event: string;
  title: string;
  summary: string;
  email: string | null;
}

/** What the checks look at. */
export interface Health {
  diskFree: number;
  diskTotal: number;
  requests: number;
  errors: number;
  failingJobs: number;
}

const CHECK_EVERY_S = 300;
const HISTORY = 50;

const SETTINGS = [
  { label: "Disk free below", env: "ALERT_DISK_FREE_PCT", value: "10%" },
  { label: "Server errors above", env: "ALERT_ERROR_RATE_PCT", value: "5% of requests (24 h)" },
  { label: "Failing jobs", env: "ALERT_JOBS_FAILING", value: "1" },
];

/**
 * The service's alert rules: each check compares the figures with the thresholds, and
 * changes of state go to the history. Mail is never sent by the stand-in; a test decides
 * what a test e-mail reports.
 */
export class Alerts {
  private lastRun: number | null = null;
  private readonly firingSince = new Map<string, number>();
  private readonly history: AlertEvent[] = [];
  private nextId = 1;

  constructor(
    private readonly now: Clock,
    private readonly fixtures: AdminFixtures,
  ) {}

  private get overrides(): Record<string, unknown> {
    return this.fixtures.alerts ?? {};
  }

  private email(): { configured: boolean; to: string | null; from: string | null } {
    const e = this.overrides.email;
    if (isObject(e) && e.configured === true) {
      return { configured: true, to: typeof e.to === "string" ? e.to : null, from: typeof e.from === "string" ? e.from : null };
    }
    return { configured: false, to: null, from: null };
  }

  private enabled(): boolean {
    return this.overrides.enabled !== false;
  }

  private rules(h: Health): Omit<Rule, "since">[] {
    const freePct = h.diskTotal > 0 ? (h.diskFree / h.diskTotal) * 100 : 100;
    const rate = h.requests > 0 ? (h.errors / h.requests) * 100 : 0;
    const own: Omit<Rule, "since">[] = [
      {
        key: "disk",
        firing: freePct < 10,
        title: "Disk space",
        summary: `${freePct.toFixed(0)}% free`,
        detail: freePct < 10 ? "Free some space or grow the disk before uploads start failing." : null,
      },
      {
        key: "errors",
        firing: h.requests >= 20 && rate > 5,
        title: "Server errors",
        summary: `${rate.toFixed(1)}% of requests in 24 h`,
        detail: null,
      },
      {
        key: "jobs",
        firing: h.failingJobs > 0,
        title: "Background jobs",
        summary: h.failingJobs === 0 ? "none failing" : `${h.failingJobs} failing`,
        detail: h.failingJobs > 0 ? "See the jobs tab." : null,
      },
    ];
    const extra = Array.isArray(this.overrides.rules) ? this.overrides.rules.filter(isObject) : [];
    for (const r of extra) {
      if (typeof r.key !== "string" || typeof r.title !== "string") continue;
      own.push({
        key: r.key,
        firing: r.firing === true,
        title: r.title,
        summary: typeof r.summary === "string" ? r.summary : "",
        detail: typeof r.detail === "string" ? r.detail : null,
      });
    }
    return own;
  }

  /** Runs the checks now and records what changed. */
  check(h: Health): void {
    const t = this.now();
    this.lastRun = t;
    if (!this.enabled()) return;
    for (const r of this.rules(h)) {
      const was = this.firingSince.get(r.key);
      if (r.firing && was === undefined) {
        this.firingSince.set(r.key, t);
        this.record("fired", r.title, r.summary);
      } else if (r.firing) {
        this.record("still firing", r.title, r.summary);
      } else if (was !== undefined) {
        this.firingSince.delete(r.key);
        this.record("resolved", r.title, r.summary);
      }
    }
  }

  testEmail(): { result: string; to: string | null; error: string | null } {
    const email = this.email();
    const given = isObject(this.overrides.test_email) ? this.overrides.test_email : null;
    const result =
      typeof given?.result === "string" ? given.result : email.configured ? "sent" : "logged";
    const error = typeof given?.error === "string" ? given.error : null;
    this.record("test", "Test email", result, email.to);
    return { result, to: email.to, error };
  }

  state(h: Health): Record<string, unknown> {
    const enabled = this.enabled();
    return {
      enabled,
      check_every_s: CHECK_EVERY_S,
      last_run_at: this.lastRun,
      alerts:
        enabled && this.lastRun !== null
          ? this.rules(h).map((r) => ({ ...r, firing: this.firingSince.has(r.key), since: this.firingSince.get(r.key) ?? null }))
          : [],
      email: this.email(),
      deep_health: this.overrides.deep_health === true,
      history: [...this.history].reverse(),
      settings: SETTINGS,
    };
  }

  private record(event: string, title: string, summary: string, email: string | null = null): void {
    this.history.push({ id: this.nextId++, at: this.now(), event, title, summary, email: email ?? this.email().to });
    if (this.history.length > HISTORY) this.history.shift();
  }
}
