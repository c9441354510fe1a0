import Database from "better-sqlite3";
import { mkdirSync } from "node:fs";
import { dirname } from "node:path";

export type Db = Database.Database;

// Each step moves the schema one version up; the file's user_version says where it stands.
const MIGRATIONS: string[] = [
  `
  CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
  CREATE TABLE accounts (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    role TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    deleted_at INTEGER,
    epoch TEXT NOT NULL,
    seq INTEGER NOT NULL DEFAULT 0,
    bytes INTEGER NOT NULL DEFAULT 0,
    quota_bytes INTEGER
  );
  CREATE TABLE devices (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    kind TEXT NOT NULL CHECK (kind IN ('web', 'desktop')),
    name TEXT NOT NULL,
    token_hash TEXT NOT NULL UNIQUE,
    client TEXT,
    created_at INTEGER NOT NULL,
    last_seen INTEGER NOT NULL,
    fresh_at INTEGER,
    revoked_at INTEGER
  );
  CREATE INDEX devices_account ON devices(account_id);
  CREATE TABLE pair_codes (
    code_hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    used_at INTEGER
  );
  CREATE TABLE handoffs (
    token_hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    expires_at INTEGER NOT NULL,
    used_at INTEGER
  );
  CREATE TABLE cells (
    account_id TEXT NOT NULL,
    t TEXT NOT NULL,
    id TEXT NOT NULL,
    f TEXT NOT NULL,
    v TEXT NOT NULL,
    h TEXT NOT NULL,
    seq INTEGER NOT NULL,
    PRIMARY KEY (account_id, t, id, f)
  ) WITHOUT ROWID;
  CREATE UNIQUE INDEX cells_feed ON cells(account_id, seq);
  `,
  `
  -- A note body is its encoded collaborative state plus the updates since it was last
  -- compacted; replaying the log over the state gives the document.
  CREATE TABLE note_bodies (
    account_id TEXT NOT NULL,
    note_id TEXT NOT NULL,
    state BLOB NOT NULL,
    rev INTEGER NOT NULL,
    log_count INTEGER NOT NULL DEFAULT 0,
    log_bytes INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (account_id, note_id)
  );
  CREATE TABLE note_updates (
    account_id TEXT NOT NULL,
    note_id TEXT NOT NULL,
    n INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (account_id, note_id, n)
  );
  CREATE TABLE attachments (
    account_id TEXT NOT NULL,
    hash TEXT NOT NULL,
    size INTEGER NOT NULL,
    received INTEGER NOT NULL,
    stored INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, hash)
  );
  -- Attachment bytes of services that keep no files (in-memory runs), one row per chunk.
  CREATE TABLE attachment_bytes (
    account_id TEXT NOT NULL,
    hash TEXT NOT NULL,
    offset INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (account_id, hash, offset)
  );
  `,
  `
  -- Pairing codes and sign-in hand-overs share one table: each is a secret for one use
  -- before it expires, stored as its digest.
  CREATE TABLE one_time_secrets (
    kind TEXT NOT NULL CHECK (kind IN ('pair_code', 'handoff')),
    secret_hash TEXT NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    used_at INTEGER,
    PRIMARY KEY (kind, secret_hash)
  ) WITHOUT ROWID;
  INSERT INTO one_time_secrets (kind, secret_hash, account_id, created_at, expires_at, used_at)
    SELECT 'pair_code', code_hash, account_id, created_at, expires_at, used_at FROM pair_codes;
  -- Hand-overs kept no start; they lived two minutes.
  INSERT INTO one_time_secrets (kind, secret_hash, account_id, created_at, expires_at, used_at)
    SELECT 'handoff', token_hash, account_id, expires_at - 120000, expires_at, used_at FROM handoffs;
  DROP TABLE pair_codes;
  DROP TABLE handoffs;
  `,
  `
  -- The owner's console: disabled accounts, the audit log, invitations, deleted accounts'
  -- data waiting to be purged, what the apps send (feedback, error reports, app starts),
  -- daily storage samples and background jobs.
  ALTER TABLE accounts ADD COLUMN disabled_at INTEGER;
  CREATE TABLE audit_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    at INTEGER NOT NULL,
    actor TEXT,
    action TEXT NOT NULL,
    target TEXT,
    detail TEXT
  );
  CREATE TABLE allowlist (
    email TEXT PRIMARY KEY COLLATE NOCASE,
    note TEXT NOT NULL DEFAULT '',
    added_at INTEGER NOT NULL
  );
  CREATE TABLE waitlist (
    email TEXT PRIMARY KEY COLLATE NOCASE,
    reason TEXT NOT NULL,
    added_at INTEGER NOT NULL,
    invited INTEGER NOT NULL DEFAULT 0
  );
  CREATE TABLE deleted_accounts (
    account_id TEXT PRIMARY KEY REFERENCES accounts(id),
    email TEXT NOT NULL,
    deleted_at INTEGER NOT NULL,
    bytes INTEGER NOT NULL,
    purge_at INTEGER NOT NULL
  );
  CREATE TABLE feedback (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    kind TEXT NOT NULL,
    text TEXT NOT NULL,
    meta TEXT NOT NULL,
    client TEXT,
    created_at INTEGER NOT NULL,
    status TEXT NOT NULL DEFAULT 'new',
    screenshot BLOB,
    screenshot_type TEXT
  );
  CREATE INDEX feedback_created ON feedback(created_at);
  CREATE TABLE error_groups (
    fingerprint TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    route TEXT,
    message TEXT NOT NULL,
    stack TEXT,
    platform TEXT,
    first_seen INTEGER NOT NULL,
    last_seen INTEGER NOT NULL,
    resolved_at INTEGER,
    reopened_at INTEGER,
    count INTEGER NOT NULL
  );
  CREATE TABLE error_users (
    fingerprint TEXT NOT NULL,
    account_id TEXT NOT NULL,
    PRIMARY KEY (fingerprint, account_id)
  ) WITHOUT ROWID;
  CREATE TABLE error_versions (
    fingerprint TEXT NOT NULL,
    client TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (fingerprint, client)
  ) WITHOUT ROWID;
  CREATE TABLE app_starts (
    day TEXT NOT NULL,
    client TEXT NOT NULL,
    starts INTEGER NOT NULL DEFAULT 0,
    crashed INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (day, client)
  ) WITHOUT ROWID;
  CREATE TABLE usage_days (
    day TEXT NOT NULL,
    account_id TEXT NOT NULL,
    db_bytes INTEGER NOT NULL,
    att_bytes INTEGER NOT NULL,
    PRIMARY KEY (day, account_id)
  ) WITHOUT ROWID;
  CREATE TABLE jobs (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    kind TEXT NOT NULL,
    fail_count INTEGER NOT NULL DEFAULT 0,
    last_ok_at INTEGER,
    due_at INTEGER,
    last_error TEXT,
    PRIMARY KEY (account_id, kind)
  ) WITHOUT ROWID;
  `,
];

export function openDatabase(path: string): Db {
  if (path !== ":memory:") mkdirSync(dirname(path), { recursive: true });
  const db = new Database(path);
  if (path !== ":memory:") {
    db.pragma("journal_mode = WAL");
    db.pragma("synchronous = NORMAL");
  }
  db.pragma("foreign_keys = ON");
  db.pragma("busy_timeout = 5000");
  const version = db.pragma("user_version", { simple: true }) as number;
  if (version > MIGRATIONS.length) {
    db.close();
    throw new Error(`data file ${path} is from a newer stand-in (schema ${version})`);
  }
  db.transaction(() => {
    for (let v = version; v < MIGRATIONS.length; v++) db.exec(MIGRATIONS[v]!);
    db.pragma(`user_version = ${MIGRATIONS.length}`);
  })();
  return db;
}

export class Meta {
  private readonly getStmt;
  private readonly setStmt;
  constructor(db: Db) {
    this.getStmt = db.prepare<[string], { value: string }>("SELECT value FROM meta WHERE key = ?");
    this.setStmt = db.prepare(
      "INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    );
  }
  get(key: string): string | null {
    return this.getStmt.get(key)?.value ?? null;
  }
  set(key: string, value: string): void {
    this.setStmt.run(key, value);
  }
}
