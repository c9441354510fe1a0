import Database from "better-sqlite3";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { Accounts } from "../src/auth/accounts.js";
import { OneTimeSecrets, type SecretKind } from "../src/auth/oneTimeSecrets.js";
import { hashSecret } from "../src/auth/tokens.js";
import { type Db, openDatabase } from "../src/db/database.js";
import { PairingCodes } from "../src/devices/pairing.js";
import { Handoffs } from "../src/moves/handoffs.js";
import { tempDir } from "./tempDir.js";

const T0 = 1_800_000_000_000;
const LIFETIME = 60_000;

describe("one-time secrets", () => {
  let db: Db;
  let now: number;
  let account: string;
  const table = (kind: SecretKind) => new OneTimeSecrets(db, kind, () => now);

  beforeEach(() => {
    db = openDatabase(":memory:");
    now = T0;
    account = new Accounts(db, () => now).ensure("a@localhost").id;
  });
  afterEach(() => db.close());

  it("gives the account once, then never again", () => {
    const codes = table("pair_code");
    codes.add("S3CRET", account, LIFETIME);
    expect(codes.redeem("S3CRET")).toBe(account);
    expect(codes.redeem("S3CRET")).toBeNull();
  });

  it.each([
    ["just before it expires", LIFETIME - 1, "the account"],
    ["when it expires", LIFETIME, "nothing"],
    ["after it expired", LIFETIME + 1, "nothing"],
  ])("redeemed %s, gives %s", (_when, later, gives) => {
    const codes = table("pair_code");
    codes.add("S3CRET", account, LIFETIME);
    now += later;
    expect(codes.redeem("S3CRET")).toBe(gives === "the account" ? account : null);
  });

  it.each(["", "NEVER-ISSUED", "s3cret"])("refuses %j, which was never handed out", (secret) => {
    const codes = table("pair_code");
    codes.add("S3CRET", account, LIFETIME);
    expect(codes.redeem(secret)).toBeNull();
  });

  it("keeps kinds apart: a secret never works as another kind", () => {
    table("pair_code").add("SAME", account, LIFETIME);
    expect(table("handoff").redeem("SAME")).toBeNull();
    // The same text may be handed out as either kind; each is spent on its own.
    table("handoff").add("SAME", account, LIFETIME);
    expect(table("handoff").redeem("SAME")).toBe(account);
    expect(table("pair_code").redeem("SAME")).toBe(account);
  });

  it("stores the digest only", () => {
    table("handoff").add("hvh_visible-secret", account, LIFETIME);
    const dump = JSON.stringify(db.prepare("SELECT * FROM one_time_secrets").all());
    expect(dump).toContain(hashSecret("hvh_visible-secret"));
    expect(dump).not.toContain("visible-secret");
  });
});

describe("one-time secrets in a data file from before they shared a table", () => {
  it("keeps live pairing codes and hand-overs, and spent ones spent", () => {
    const file = join(tempDir("secrets"), "service.sqlite");
    // The old tables as that file had them (only what the move reads).
    const old = new Database(file);
    old.exec(`
      CREATE TABLE accounts (id TEXT PRIMARY KEY);
      CREATE TABLE pair_codes (code_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),
        created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL, used_at INTEGER);
      CREATE TABLE handoffs (token_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),
        expires_at INTEGER NOT NULL, used_at INTEGER);
      INSERT INTO accounts VALUES ('acct');
    `);
    const code = (text: string, usedAt: number | null) =>
      old.prepare("INSERT INTO pair_codes VALUES (?, 'acct', ?, ?, ?)").run(hashSecret(text), T0, T0 + 600_000, usedAt);
    const handoff = (text: string, usedAt: number | null) =>
      old.prepare("INSERT INTO handoffs VALUES (?, 'acct', ?, ?)").run(hashSecret(text), T0 + 120_000, usedAt);
    code("LIVECODE", null);
    code("USEDCODE", T0 + 5);
    handoff("hvh_live", null);
    handoff("hvh_used", T0 + 5);
    old.pragma("user_version = 2");
    old.close();

    const db = openDatabase(file);
    try {
      const now = () => T0 + 1000;
      const codes = new PairingCodes(db, now);
      const handoffs = new Handoffs(db, now);
      expect([codes.redeem("LIVE-CODE"), codes.redeem("USED-CODE")]).toEqual(["acct", null]);
      expect([handoffs.redeem("hvh_live"), handoffs.redeem("hvh_used")]).toEqual(["acct", null]);
      const tables = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'").pluck().all();
      expect(tables).not.toContain("pair_codes");
      expect(tables).not.toContain("handoffs");
    } finally {
      db.close();
    }
  });
});
