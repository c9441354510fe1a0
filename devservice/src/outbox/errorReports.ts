import { createHash } from "node:crypto";
import type { Db } from "../db/database.js";
import { isObject } from "../http/body.js";
import { badRequest } from "../http/errors.js";
import type { Clock } from "../util/time.js";

const DAY_MS = 86_400_000;
/** Groups not seen for this long are dropped. */
export const ERROR_KEEP_MS = 30 * DAY_MS;
const REPORT_KINDS = new Set(["crash", "unhandled", "sync"]);
const MAX_REPORTS = 50;
const MAX_MESSAGE = 300;
const MAX_STACK = 16_384;
const MAX_SHORT = 200;
const MAX_COUNT = 10_000;

export interface Report {
  kind: string;
  message: string;
  stack: string;
  route: string | null;
  platform: string | null;
  count: number;
  session_crash: boolean;
}

export interface ErrorGroup {
  fingerprint: string;
  kind: string;
  route: string | null;
  message: string;
  stack: string | null;
  platform: string | null;
  first_seen: number;
  last_seen: number;
  resolved_at: number | null;
  reopened_at: number | null;
  count: number;
  users: number;
  emails: string[];
  versions: { client: string; count: number }[];
}

const text = (v: unknown, max: number): string | null => (typeof v === "string" && v !== "" ? v.slice(0, max) : null);

/** The body of POST /client-errors: its readable reports (others are skipped). */
export function readReports(body: Record<string, unknown>): Report[] {
  if (!Array.isArray(body.reports)) throw badRequest("reports must be a list");
  if (body.reports.length > MAX_REPORTS) throw badRequest(`at most ${MAX_REPORTS} reports per request`);
  const out: Report[] = [];
  for (const r of body.reports) {
    if (!isObject(r) || typeof r.kind !== "string" || !REPORT_KINDS.has(r.kind)) continue;
    const message = text(r.message, MAX_MESSAGE);
    if (message === null) continue;
    const count = typeof r.count === "number" && Number.isInteger(r.count) && r.count >= 1 ? Math.min(r.count, MAX_COUNT) : 1;
    out.push({
      kind: r.kind,
      message,
      stack: text(r.stack, MAX_STACK) ?? "",
      route: text(r.route, MAX_SHORT),
      platform: text(r.platform, MAX_SHORT),
      count,
      session_crash: r.session_crash === true,
    });
  }
  return out;
}

/** One group per kind, message shape and top of the stack, so repeats of one fault count together. */
export function fingerprintOf(kind: string, message: string, stack: string): string {
  const top = stack
    .split("\n")
    .filter((l) => l.trim() !== "" && l.trim() !== "components:")
    .slice(0, 3)
    .join("\n");
  return createHash("sha256")
    .update(`${kind}\n${message.replace(/\d+/g, "0")}\n${top}`)
    .digest("hex")
    .slice(0, 20);
}

export function dayOf(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

/**
 * The error groups built from the apps' reports and the service's own failures, and the
 * app starts per client version that the crash-free rates are taken from.
 */
export class ErrorReports {
  private readonly s;

  constructor(
    private readonly db: Db,
    private readonly now: Clock,
  ) {
    this.s = {
      group: db.prepare<[string], { resolved_at: number | null }>("SELECT resolved_at FROM error_groups WHERE fingerprint = ?"),
      insert: db.prepare(
        `INSERT INTO error_groups (fingerprint, kind, route, message, stack, platform, first_seen, last_seen, count)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
      ),
      again: db.prepare(
        `UPDATE error_groups SET count = count + ?, last_seen = ?, route = coalesce(?, route),
           stack = coalesce(?, stack), platform = coalesce(?, platform),
           reopened_at = CASE WHEN resolved_at IS NULL THEN reopened_at ELSE ? END, resolved_at = NULL
         WHERE fingerprint = ?`,
      ),
      user: db.prepare("INSERT OR IGNORE INTO error_users (fingerprint, account_id) VALUES (?, ?)"),
      version: db.prepare(
        `INSERT INTO error_versions (fingerprint, client, count) VALUES (?, ?, ?)
         ON CONFLICT(fingerprint, client) DO UPDATE SET count = count + excluded.count`,
      ),
      start: db.prepare(
        `INSERT INTO app_starts (day, client, starts) VALUES (?, ?, 1)
         ON CONFLICT(day, client) DO UPDATE SET starts = starts + 1`,
      ),
      crash: db.prepare(
        `INSERT INTO app_starts (day, client, crashed) VALUES (?, ?, 1)
         ON CONFLICT(day, client) DO UPDATE SET crashed = crashed + 1`,
      ),
      all: db.prepare<[], Omit<ErrorGroup, "users" | "emails" | "versions">>(
        "SELECT * FROM error_groups ORDER BY last_seen DESC, fingerprint",
      ),
      users: db.prepare<[string], { email: string | null; deleted_at: number | null }>(
        `SELECT a.email, a.deleted_at FROM error_users u LEFT JOIN accounts a ON a.id = u.account_id
         WHERE u.fingerprint = ? ORDER BY a.email`,
      ),
      versions: db.prepare<[string], { client: string; count: number }>(
        "SELECT client, count FROM error_versions WHERE fingerprint = ? ORDER BY count DESC, client",
      ),
      resolve: db.prepare("UPDATE error_groups SET resolved_at = ? WHERE fingerprint = ?"),
      reopen: db.prepare("UPDATE error_groups SET resolved_at = NULL, reopened_at = ? WHERE fingerprint = ?"),
      expired: db.prepare<[number], { fingerprint: string }>("SELECT fingerprint FROM error_groups WHERE last_seen < ?"),
      dropGroup: db.prepare("DELETE FROM error_groups WHERE fingerprint = ?"),
      dropUsers: db.prepare("DELETE FROM error_users WHERE fingerprint = ?"),
      dropVersions: db.prepare("DELETE FROM error_versions WHERE fingerprint = ?"),
      starts: db.prepare<[string], { client: string; starts: number; crashed: number }>(
        `SELECT client, sum(starts) AS starts, sum(crashed) AS crashed FROM app_starts
         WHERE day >= ? GROUP BY client ORDER BY client`,
      ),
    };
  }

  /** Reports from an app of the account; a crash that ended its session counts against its version. */
  add(accountId: string | null, client: string | null, reports: Report[]): void {
    const t = this.now();
    this.db.transaction(() => {
      for (const r of reports) {
        const fp = fingerprintOf(r.kind, r.message, r.stack);
        if (this.s.group.get(fp)) this.s.again.run(r.count, t, r.route, r.stack || null, r.platform, t, fp);
        else this.s.insert.run(fp, r.kind, r.route, r.message, r.stack || null, r.platform, t, t, r.count);
        if (accountId !== null) this.s.user.run(fp, accountId);
        if (client !== null) this.s.version.run(fp, client, r.count);
        if (r.session_crash && client !== null) this.s.crash.run(dayOf(t), client);
      }
    })();
  }

  /** A failure of the service itself, grouped like the apps' reports. */
  serverError(message: string, route: string): void {
    this.add(null, null, [
      { kind: "server", message: message.slice(0, MAX_MESSAGE), stack: "", route, platform: null, count: 1, session_crash: false },
    ]);
  }

  /** An app started (it asked who is signed in). */
  started(client: string): void {
    this.s.start.run(dayOf(this.now()), client.slice(0, MAX_SHORT));
  }

  list(status: "open" | "resolved" | "all"): ErrorGroup[] {
    this.expire();
    return this.s.all
      .all()
      .filter((g) => status === "all" || (status === "open" ? g.resolved_at === null : g.resolved_at !== null))
      .map((g) => {
        const users = this.s.users.all(g.fingerprint);
        return {
          ...g,
          users: users.length,
          emails: users.filter((u) => u.email !== null && u.deleted_at === null).map((u) => u.email!),
          versions: this.s.versions.all(g.fingerprint),
        };
      });
  }

  resolve(fingerprint: string): boolean {
    return this.s.resolve.run(this.now(), fingerprint).changes > 0;
  }

  reopen(fingerprint: string): boolean {
    return this.s.reopen.run(this.now(), fingerprint).changes > 0;
  }

  summary(): { new_24h: number; reopened_24h: number; open: number } {
    const since = this.now() - DAY_MS;
    const groups = this.list("all");
    return {
      new_24h: groups.filter((g) => g.first_seen >= since).length,
      reopened_24h: groups.filter((g) => g.reopened_at !== null && g.reopened_at >= since && g.resolved_at === null).length,
      open: groups.filter((g) => g.resolved_at === null).length,
    };
  }

  /** Starts and crashed sessions per client version over the last `days` days (today included). */
  crashFree(days: number): { days: number; versions: { client: string; starts: number; crashed: number }[] } {
    const from = dayOf(this.now() - (days - 1) * DAY_MS);
    return { days, versions: this.s.starts.all(from) };
  }

  private expire(): void {
    this.db.transaction(() => {
      for (const { fingerprint } of this.s.expired.all(this.now() - ERROR_KEEP_MS)) {
        this.s.dropGroup.run(fingerprint);
        this.s.dropUsers.run(fingerprint);
        this.s.dropVersions.run(fingerprint);
      }
    })();
  }
}
