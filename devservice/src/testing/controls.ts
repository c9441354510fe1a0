import type { AuditLog } from "../admin/audit.js";
import { type AdminFixtures, setFixtures } from "../admin/fixtures.js";
import type { Invites } from "../admin/invites.js";
import type { Jobs } from "../admin/jobs.js";
import type { Attachments } from "../attachments/store.js";
import type { Account, Accounts } from "../auth/accounts.js";
import { newEpoch } from "../auth/accounts.js";
import { sessionCookie } from "../auth/authenticate.js";
import type { Devices } from "../auth/devices.js";
import type { PairingCodes } from "../devices/pairing.js";
import { apiError, badRequest, notFound } from "../http/errors.js";
import type { NoteBodies } from "../notes/bodies.js";
import type { NoteMaker } from "../notes/made.js";
import type { Cells, ServiceCell, StoredCell } from "../sync/cells.js";
import type { SignupSettings } from "../account/signup.js";
import type { LiveSettings } from "../state.js";
import { validMoveAddress } from "../util/loopback.js";
import type { SocketHub } from "../ws/hub.js";
import type { Intercepts } from "./intercepts.js";
import type { FakeCalendar, FakeEvent, FakeGoogle } from "../calendar/fakeGoogle.js";

export interface ControlDeps {
  accounts: Accounts;
  devices: Devices;
  codes: PairingCodes;
  cells: Cells;
  bodies: NoteBodies;
  maker: NoteMaker;
  attachments: Attachments;
  hub: SocketHub;
  settings: LiveSettings;
  intercepts: Intercepts;
  google: FakeGoogle;
  pairCodeSeconds: number;
  defaultAccountId: string;
  admin: AdminControlDeps;
}

export interface AdminControlDeps {
  fixtures: AdminFixtures;
  jobs: Jobs;
  invites: Invites;
  audit: AuditLog;
}

export type RestoreTo = "keep" | "empty" | "snapshot";

/**
 * What tests may do to the running service. Reached in-process through the service
 * handle, or over HTTP under /__test/ when the service was started with test controls.
 */
export class TestControls {
  private readonly snapshots = new Map<string, StoredCell[]>();

  constructor(private readonly d: ControlDeps) {}

  intercepts(): Intercepts {
    return this.d.intercepts;
  }

  clearCuts(): void {
    this.d.attachments.clearCuts();
  }

  account(id?: string | null): Account {
    const account = this.d.accounts.byId(id ?? this.d.defaultAccountId);
    if (!account) throw notFound("no such account");
    return account;
  }

  createAccount(email: string): Account {
    return this.d.accounts.ensure(email);
  }

  /**
   * A browser session; `cookie` is ready for a Cookie header. A `stale` one was signed in
   * long ago, so the owner's console asks for a fresh sign-in.
   */
  session(accountId?: string | null, stale = false): { cookie: string; device_id: string; account: string } {
    const account = this.account(accountId);
    const { device, secret } = this.d.devices.create(account.id, "web", "Test browser", null);
    if (stale) this.d.devices.setFreshAt(device.id, null);
    return { cookie: sessionCookie(secret).split(";")[0]!, device_id: device.id, account: account.id };
  }

  /** A desktop device token, as pairing would give. */
  device(accountId?: string | null, name = "Test desktop"): { token: string; device_id: string; account: string } {
    const account = this.account(accountId);
    const { device, secret } = this.d.devices.create(account.id, "desktop", name, null);
    return { token: secret, device_id: device.id, account: account.id };
  }

  pairCode(accountId?: string | null, seconds?: number): { code: string; expires_in: number } {
    return this.d.codes.issue(this.account(accountId).id, seconds ?? this.d.pairCodeSeconds);
  }

  snapshot(accountId?: string | null): number {
    const account = this.account(accountId);
    const rows = this.d.cells.all(account.id);
    this.snapshots.set(account.id, rows);
    this.d.bodies.snapshot(account.id);
    this.d.attachments.snapshot(account.id);
    return rows.length;
  }

  /**
   * A restore of the service's data: a new epoch, and the cells, note bodies and
   * attachments kept as they are, emptied, or put back to the last snapshot. Connected
   * sockets are closed, as a restarted service would; they reconnect and get the new
   * epoch in "hello".
   */
  restore(accountId?: string | null, to: RestoreTo = "keep"): string {
    const account = this.account(accountId);
    if (to === "empty") this.d.cells.replaceAll(account.id, []);
    if (to === "snapshot") {
      const rows = this.snapshots.get(account.id);
      if (!rows) throw apiError(409, "no snapshot of this account");
      this.d.cells.replaceAll(account.id, rows);
    }
    this.d.bodies.restore(account.id, to);
    this.d.attachments.restore(account.id, to);
    const epoch = newEpoch();
    this.d.accounts.setEpoch(account.id, epoch);
    this.d.hub.drop(account.id);
    return epoch;
  }

  setPageSize(size: number): void {
    if (!Number.isSafeInteger(size) || size < 1 || size > 10_000) {
      throw badRequest("size must be a whole number from 1 to 10000");
    }
    this.d.settings.pageSize = size;
  }

  setMovedTo(address: string | null): void {
    if (address === null) {
      this.d.settings.movedTo = null;
      return;
    }
    const valid = validMoveAddress(address);
    if (valid === null) throw badRequest("moved_to must be https, or http on a loopback host, without credentials");
    this.d.settings.movedTo = valid;
  }

  /** Switches how the service takes new accounts; fields left out stay as they are. */
  setSignup(change: Partial<SignupSettings>): SignupSettings {
    Object.assign(this.d.settings.signup, change);
    return { ...this.d.settings.signup };
  }

  /** The Drive status the account reports from now on; null puts back "not connected". */
  setDrive(accountId: string | null, status: Record<string, unknown> | null): void {
    const account = this.account(accountId);
    if (status === null) this.d.settings.drive.delete(account.id);
    else this.d.settings.drive.set(account.id, status);
  }

  revoke(deviceId: string): void {
    if (!this.d.devices.revoke(deviceId)) throw notFound("no such live device");
    this.d.hub.closeDevice(deviceId);
  }

  deleteAccount(accountId?: string | null): void {
    const account = this.account(accountId);
    this.d.accounts.markDeleted(account.id);
    this.d.hub.drop(account.id, false, 4401);
  }

  dropSockets(accountId: string | null, hard: boolean): number {
    return this.d.hub.drop(accountId, hard);
  }

  setQuota(accountId: string | null | undefined, bytes: number | null): void {
    if (bytes !== null && (!Number.isSafeInteger(bytes) || bytes < 0)) {
      throw badRequest("bytes must be a whole number or null");
    }
    this.d.accounts.setQuota(this.account(accountId).id, bytes);
  }

  /** Cells written by the service itself, stamped by its clock. */
  write(accountId: string | null | undefined, cells: ServiceCell[]): number {
    return this.d.cells.write(this.account(accountId).id, cells);
  }

  cells(accountId?: string | null): { t: string; id: string; f: string; v: unknown; h: string; seq: number }[] {
    return this.d.cells
      .all(this.account(accountId).id)
      .map((c) => ({ t: c.t, id: c.id, f: c.f, v: JSON.parse(c.v) as unknown, h: c.h, seq: c.seq }));
  }

  /** A note body as the service holds it. */
  /** Makes a template note with its text, as a client seeding the defaults does. */
  seedNote(accountId: string | null, noteId: string, place: { title: string; folder_id: string | null; text: string }): { created: boolean; rev: number } {
    const account = this.account(accountId);
    const { created, rev } = this.d.maker.fromTemplate(account.id, noteId, { kind: "seed", order: "", ...place });
    return { created, rev };
  }

  noteBody(accountId: string | null, noteId: string): { id: string; text: string | null; rev: number } {
    const account = this.account(accountId);
    return { id: noteId, text: this.d.bodies.text(account.id, noteId), rev: this.d.bodies.rev(account.id, noteId) };
  }

  attachments(accountId: string | null): ReturnType<Attachments["list"]> {
    return this.d.attachments.list(this.account(accountId).id);
  }

  /** The next `count` attachment chunks keep `after` bytes, then their connection is cut. */
  cutUploads(accountId: string | null, after: number, count: number): void {
    if (!Number.isSafeInteger(after) || after < 0) throw badRequest("after must be a whole number of bytes");
    if (!Number.isSafeInteger(count) || count < 1) throw badRequest("count must be at least 1");
    this.d.attachments.cutNext(after, count, accountId === null ? null : this.account(accountId).id);
  }

  setAdminFixtures(body: Record<string, unknown>): void {
    setFixtures(this.d.admin.fixtures, body);
  }

  /** A background job of an account, as the console lists it. */
  putJob(
    accountId: string | null,
    job: { kind: string; fail_count: number; last_error: string | null; last_ok_at: number | null; due_at: number | null },
  ): void {
    this.d.admin.jobs.put({ account_id: this.account(accountId).id, ...job });
  }

  waitlist(): { email: string; reason: string }[] {
    return this.d.admin.invites.waitlist().map((w) => ({ email: w.email, reason: w.reason }));
  }

  addToWaitlist(email: string, reason: string): void {
    this.d.admin.invites.wait(email, reason);
  }

  /** Entries of the audit log written as if they had happened; returns the last id. */
  writeAudit(actor: string | null, action: string, target: string | null, detail: string | null, count: number): number {
    let id = 0;
    for (let i = 0; i < count; i++) id = this.d.admin.audit.write(actor, action, target, detail);
    return id;
  }

  sockets(accountId: string | null): number {
    return this.d.hub.count(accountId);
  }

  // ---- The fake Google of an account ----------------------------------------------

  /** Connects or disconnects the account's Google; `needs_reauth` is what /me reports. */
  calendarConnection(accountId: string | null | undefined, connected: boolean, needsReauth = false): void {
    this.d.google.setConnection(this.account(accountId).id, connected, needsReauth);
  }

  calendarList(accountId: string | null | undefined, calendars: FakeCalendar[]): void {
    this.d.google.setCalendars(this.account(accountId).id, calendars);
  }

  calendarEvents(accountId: string | null | undefined, events: FakeEvent[]): void {
    this.d.google.putEvents(this.account(accountId).id, events);
  }

  removeCalendarEvent(accountId: string | null | undefined, calendarId: string, eventId: string): boolean {
    return this.d.google.removeEvent(this.account(accountId).id, calendarId, eventId);
  }

  calendarStatus(
    accountId: string | null | undefined,
    status: { pending?: number; lastError?: string | null; lastSyncAt?: number | null; noStatus?: boolean },
  ): void {
    this.d.google.setStatus(this.account(accountId).id, status);
  }

  calendarState(accountId: string | null | undefined): { connected: boolean; calendars: FakeCalendar[]; events: FakeEvent[] } {
    const a = this.d.google.account(this.account(accountId).id);
    return { connected: a.connected, calendars: a.calendars, events: [...a.events.values()] };
  }
}
