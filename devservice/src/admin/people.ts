import type { Attachments } from "../attachments/store.js";
import type { Account, Accounts } from "../auth/accounts.js";
import type { Devices } from "../auth/devices.js";
import type { GoogleStatus } from "../auth/routes.js";
import type { Db } from "../db/database.js";
import { apiError, notFound } from "../http/errors.js";
import type { NoteBodies } from "../notes/bodies.js";
import { dayOf } from "../outbox/errorReports.js";
import type { Cells } from "../sync/cells.js";
import type { Clock } from "../util/time.js";
import type { SocketHub } from "../ws/hub.js";
import { type AuditLog, SYSTEM } from "./audit.js";
import type { Jobs } from "./jobs.js";

const DAY_MS = 86_400_000;
/** Deleted accounts' data waits this long before it is removed for good. */
export const TRASH_KEEP_MS = 30 * DAY_MS;
/** Storage samples kept per account. */
const USAGE_DAYS = 90;

export type UserStatus = "active" | "disabled" | "deleted";

export interface UserRow {
  id: string;
  email: string;
  role: string;
  status: UserStatus;
  created_at: number;
  last_active_at: number | null;
  signup: null;
  devices: number;
  tasks: number;
  notes: number;
  events: number;
  db_bytes: number;
  att_bytes: number;
  google: { connected: boolean; needs_reauth: boolean };
  worst_job: { kind: string; last_error: string | null } | null;
}

export interface TrashEntry {
  user_id: string;
  email: string;
  deleted_at: number;
  bytes: number;
  purge_at: number;
}

export interface PeopleDeps {
  db: Db;
  accounts: Accounts;
  devices: Devices;
  cells: Cells;
  bodies: NoteBodies;
  attachments: Attachments;
  hub: SocketHub;
  jobs: Jobs;
  audit: AuditLog;
  google: (accountId: string) => GoogleStatus;
  now: Clock;
}

export function statusOf(account: Account): UserStatus {
  if (account.deleted_at !== null) return "deleted";
  return account.disabled_at !== null ? "disabled" : "active";
}

/** The accounts as the owner sees them, and what the owner may do to them. */
export class People {
  private readonly s;

  constructor(private readonly d: PeopleDeps) {
    const db = d.db;
    this.s = {
      items: db.prepare<[string], { t: string; n: number }>(
        `SELECT t, count(*) AS n FROM (
           SELECT t, id FROM cells WHERE account_id = ? AND t IN ('task', 'note', 'event') GROUP BY t, id
           HAVING sum(CASE WHEN f IN ('deleted_at', 'purged_at') AND v != 'null' THEN 1 ELSE 0 END) = 0
         ) GROUP BY t`,
      ),
      lastActive: db.prepare<[string], { at: number | null }>("SELECT max(last_seen) AS at FROM devices WHERE account_id = ?"),
      sample: db.prepare(
        `INSERT INTO usage_days (day, account_id, db_bytes, att_bytes) VALUES (?, ?, ?, ?)
         ON CONFLICT(day, account_id) DO UPDATE SET db_bytes = excluded.db_bytes, att_bytes = excluded.att_bytes`,
      ),
      usage: db.prepare<[string, string], { day: string; db_bytes: number; att_bytes: number }>(
        "SELECT day, db_bytes, att_bytes FROM usage_days WHERE account_id = ? AND day >= ? ORDER BY day",
      ),
      usageByDay: db.prepare<[string], { day: string; db: number; att: number }>(
        "SELECT day, sum(db_bytes) AS db, sum(att_bytes) AS att FROM usage_days WHERE day >= ? GROUP BY day ORDER BY day",
      ),
      forgetUsage: db.prepare("DELETE FROM usage_days WHERE account_id = ?"),
      trash: db.prepare<[], { account_id: string; email: string; deleted_at: number; bytes: number; purge_at: number }>(
        "SELECT * FROM deleted_accounts ORDER BY deleted_at DESC, account_id",
      ),
      trashed: db.prepare(
        "INSERT OR REPLACE INTO deleted_accounts (account_id, email, deleted_at, bytes, purge_at) VALUES (?, ?, ?, ?, ?)",
      ),
      due: db.prepare<[number], { account_id: string }>("SELECT account_id FROM deleted_accounts WHERE purge_at <= ?"),
      inTrash: db.prepare<[string], { account_id: string }>("SELECT account_id FROM deleted_accounts WHERE account_id = ?"),
      untrash: db.prepare("DELETE FROM deleted_accounts WHERE account_id = ?"),
      noteIds: db.prepare<[string], { note_id: string }>("SELECT note_id FROM note_bodies WHERE account_id = ?"),
    };
  }

  row(account: Account): UserRow {
    const counts = new Map(this.s.items.all(account.id).map((r) => [r.t, r.n]));
    const google = this.d.google(account.id);
    const worst = this.d.jobs.worst(account.id);
    return {
      id: account.id,
      email: account.email,
      role: account.role,
      status: statusOf(account),
      created_at: account.created_at,
      last_active_at: this.s.lastActive.get(account.id)?.at ?? null,
      signup: null,
      devices: this.d.devices.list(account.id).length,
      tasks: counts.get("task") ?? 0,
      notes: counts.get("note") ?? 0,
      events: counts.get("event") ?? 0,
      db_bytes: account.bytes,
      att_bytes: this.d.attachments.usage(account.id),
      google: { connected: google.connected, needs_reauth: google.needs_reauth },
      worst_job: worst ? { kind: worst.kind, last_error: worst.last_error } : null,
    };
  }

  rows(): UserRow[] {
    this.sweep();
    const rows = this.d.accounts.all().map((a) => this.row(a));
    this.sampleUsage(rows);
    return rows;
  }

  /** One account in full; looking counts as an audited event. */
  detail(actor: string, id: string): Record<string, unknown> {
    const account = this.find(id);
    const row = this.row(account);
    this.sampleUsage([row]);
    this.d.audit.write(actor, "admin.view", account.id);
    const since = dayOf(this.d.now() - (USAGE_DAYS - 1) * DAY_MS);
    return {
      user: row,
      usage: this.s.usage.all(account.id, since),
      devices: this.d.devices.every(account.id).map((dev) => ({
        id: dev.id,
        name: dev.name,
        kind: dev.kind,
        client: dev.client,
        last_seen: dev.last_seen,
        revoked_at: dev.revoked_at,
      })),
      jobs: this.d.jobs.ofAccount(account.id).map((j) => ({
        kind: j.kind,
        fail_count: j.fail_count,
        last_ok_at: j.last_ok_at,
        due_at: j.due_at,
        last_error: j.last_error,
      })),
    };
  }

  disable(actor: string, id: string): void {
    const account = this.changeable(id);
    this.d.accounts.setDisabled(account.id, true);
    // Open apps stop at once: their sockets close as for a lost sign-in.
    this.d.hub.drop(account.id, false, 4401);
    this.d.audit.write(actor, "user.disable", account.id);
  }

  enable(actor: string, id: string): void {
    const account = this.changeable(id);
    this.d.accounts.setDisabled(account.id, false);
    this.d.audit.write(actor, "user.enable", account.id);
  }

  signOut(actor: string, id: string): void {
    const account = this.changeable(id);
    const n = this.d.devices.revokeAll(account.id);
    this.d.hub.drop(account.id, false, 4401);
    this.d.audit.write(actor, "user.signout", account.id, `${n} device${n === 1 ? "" : "s"}`);
  }

  signOutDevice(actor: string, id: string, deviceId: string): void {
    const account = this.changeable(id);
    const device = this.d.devices.byId(deviceId);
    if (!device || device.account_id !== account.id) throw notFound("no such device");
    if (this.d.devices.revoke(device.id)) this.d.hub.closeDevice(device.id);
    this.d.audit.write(actor, "device.revoke", account.id, device.name);
  }

  /** Signs the account out everywhere and moves its data to the trash for 30 days. */
  delete(actor: string, id: string): void {
    const account = this.changeable(id);
    const t = this.d.now();
    const bytes = account.bytes + this.d.attachments.usage(account.id);
    this.d.db.transaction(() => {
      this.d.accounts.markDeleted(account.id);
      this.d.devices.revokeAll(account.id);
      this.s.trashed.run(account.id, account.email, t, bytes, t + TRASH_KEEP_MS);
    })();
    this.d.hub.drop(account.id, false, 4401);
    this.d.audit.write(actor, "user.delete", account.id);
  }

  trash(): TrashEntry[] {
    this.sweep();
    return this.s.trash.all().map((r) => ({
      user_id: r.account_id,
      email: r.email,
      deleted_at: r.deleted_at,
      bytes: r.bytes,
      purge_at: r.purge_at,
    }));
  }

  /** Removes a deleted account's data now. */
  purge(actor: string, id: string): void {
    if (!this.s.inTrash.get(id)) throw notFound("no deleted data for this user");
    this.removeData(id);
    this.d.audit.write(actor, "trash.purge", id);
  }

  /** Data past its 30 days is removed, by the system. */
  sweep(): void {
    for (const { account_id } of this.s.due.all(this.d.now())) {
      this.removeData(account_id);
      this.d.audit.write(SYSTEM, "trash.purge", account_id);
    }
  }

  storageByDay(days: number): { day: string; db: number; att: number }[] {
    this.sampleUsage(this.d.accounts.all().filter((a) => a.deleted_at === null).map((a) => this.row(a)));
    return this.s.usageByDay.all(dayOf(this.d.now() - (days - 1) * DAY_MS));
  }

  private removeData(accountId: string): void {
    const notes = this.s.noteIds.all(accountId).map((r) => r.note_id);
    this.d.cells.replaceAll(accountId, []);
    this.d.bodies.drop(accountId, notes);
    this.d.attachments.restore(accountId, "empty");
    this.d.jobs.forget(accountId);
    this.s.forgetUsage.run(accountId);
    this.s.untrash.run(accountId);
  }

  private sampleUsage(rows: UserRow[]): void {
    const day = dayOf(this.d.now());
    this.d.db.transaction(() => {
      for (const r of rows) if (r.status !== "deleted") this.s.sample.run(day, r.id, r.db_bytes, r.att_bytes);
    })();
  }

  private find(id: string): Account {
    const account = this.d.accounts.byId(id);
    if (!account) throw notFound("no such user");
    return account;
  }

  /** An account the owner may act on: never the owner's own (409, so the console stays). */
  private changeable(id: string): Account {
    const account = this.find(id);
    if (account.role === "owner") throw apiError(409, "owner_protected");
    if (account.deleted_at !== null) throw apiError(409, "account_deleted");
    return account;
  }
}
