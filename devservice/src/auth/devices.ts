import { randomUUID } from "node:crypto";
import type { Db } from "../db/database.js";
import type { Clock } from "../util/time.js";
import { hashSecret, newSecret } from "./tokens.js";

export type DeviceKind = "web" | "desktop";

export interface Device {
  id: string;
  account_id: string;
  kind: DeviceKind;
  name: string;
  token_hash: string;
  client: string | null;
  created_at: number;
  last_seen: number;
  fresh_at: number | null;
  revoked_at: number | null;
}

const DAY_MS = 86_400_000;
/** last_seen is rewritten at most this often, so busy syncing costs no extra writes. */
const TOUCH_EVERY_MS = 60_000;

/**
 * Browser sessions (kind "web", carried by the session cookie) and desktop device tokens
 * (kind "desktop", carried as a bearer token). Only digests of their secrets are stored.
 */
export class Devices {
  private readonly insertStmt;
  private readonly byHashStmt;
  private readonly byIdStmt;
  private readonly touchStmt;
  private readonly revokeStmt;
  private readonly listStmt;
  private readonly freshStmt;
  private readonly everyStmt;
  private readonly revokeAllStmt;

  constructor(
    db: Db,
    private readonly now: Clock,
    private readonly idleDays: { web: number; desktop: number },
  ) {
    this.insertStmt = db.prepare(
      `INSERT INTO devices (id, account_id, kind, name, token_hash, client, created_at, last_seen, fresh_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    );
    this.byHashStmt = db.prepare<[string], Device>("SELECT * FROM devices WHERE token_hash = ?");
    this.byIdStmt = db.prepare<[string], Device>("SELECT * FROM devices WHERE id = ?");
    this.touchStmt = db.prepare("UPDATE devices SET last_seen = ? WHERE id = ?");
    this.revokeStmt = db.prepare(
      "UPDATE devices SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL",
    );
    this.listStmt = db.prepare<[string], Device>(
      "SELECT * FROM devices WHERE account_id = ? AND revoked_at IS NULL ORDER BY created_at",
    );
    this.freshStmt = db.prepare("UPDATE devices SET fresh_at = ? WHERE id = ?");
    this.everyStmt = db.prepare<[string], Device>(
      "SELECT * FROM devices WHERE account_id = ? ORDER BY created_at",
    );
    this.revokeAllStmt = db.prepare(
      "UPDATE devices SET revoked_at = ? WHERE account_id = ? AND revoked_at IS NULL",
    );
  }

  /** Makes a device and returns it with its secret, which is never stored. */
  create(
    accountId: string,
    kind: DeviceKind,
    name: string,
    client: string | null,
  ): { device: Device; secret: string } {
    const secret = newSecret(kind === "web" ? "hvs_" : "hvd_");
    const id = randomUUID();
    const t = this.now();
    this.insertStmt.run(id, accountId, kind, name, hashSecret(secret), client, t, t, kind === "web" ? t : null);
    return { device: this.byId(id)!, secret };
  }

  byId(id: string): Device | null {
    return this.byIdStmt.get(id) ?? null;
  }

  /** The live device of that kind holding this secret, or null. */
  bySecret(secret: string, kind: DeviceKind): Device | null {
    const device = this.byHashStmt.get(hashSecret(secret));
    if (!device || device.kind !== kind || !this.isLive(device)) return null;
    return device;
  }

  /** The device holding this secret, live or not, or null. */
  anyBySecret(secret: string): Device | null {
    return this.byHashStmt.get(hashSecret(secret)) ?? null;
  }

  isLive(device: Device): boolean {
    if (device.revoked_at !== null) return false;
    const idle = this.idleDays[device.kind];
    return idle <= 0 || this.now() - device.last_seen <= idle * DAY_MS;
  }

  touch(device: Device): void {
    const t = this.now();
    if (t - device.last_seen >= TOUCH_EVERY_MS) {
      this.touchStmt.run(t, device.id);
      device.last_seen = t;
    }
  }

  /** Live devices of the account, oldest first. */
  list(accountId: string): Device[] {
    return this.listStmt.all(accountId).filter((d) => this.isLive(d));
  }

  revoke(id: string): boolean {
    return this.revokeStmt.run(this.now(), id).changes > 0;
  }

  /** Every device the account ever had, signed-out ones included, oldest first. */
  every(accountId: string): Device[] {
    return this.everyStmt.all(accountId);
  }

  /** Signs out every device of the account; returns how many were live. */
  revokeAll(accountId: string): number {
    return this.revokeAllStmt.run(this.now(), accountId).changes;
  }

  markFresh(id: string): void {
    this.freshStmt.run(this.now(), id);
  }

  /** Sets when the device last proved who it is (null: never); for tests. */
  setFreshAt(id: string, at: number | null): void {
    this.freshStmt.run(at, id);
  }
}
