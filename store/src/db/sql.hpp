// The exact SQL the replica runs: the schema batch and every statement.
#pragma once

#include <string_view>

namespace hollyvane::store::sql {

// The schema of version 1, created by one batch. SQLite keeps each CREATE
// statement's text in sqlite_master as written here.
inline constexpr std::string_view kSchema = R"(
CREATE TABLE cells (
    t     TEXT NOT NULL,
    id    TEXT NOT NULL,
    f     TEXT NOT NULL,
    v     TEXT NOT NULL,     -- JSON
    h     TEXT NOT NULL,
    dirty INTEGER NOT NULL,
    PRIMARY KEY (t, id, f)
);
CREATE TABLE meta (
    key   TEXT PRIMARY KEY NOT NULL,
    value TEXT NOT NULL      -- JSON
);
CREATE TABLE doc_meta (
    id        TEXT PRIMARY KEY NOT NULL,
    text      TEXT NOT NULL,
    rev       INTEGER NOT NULL,
    server_sv BLOB,
    dirty     INTEGER NOT NULL
);
CREATE TABLE doc_state (
    id    TEXT PRIMARY KEY NOT NULL,
    state BLOB NOT NULL
);
)";

// Cells and meta.
// The upserts keep their line breaks and indentation, without a trailing line
// feed: the text is part of what the statement is.
inline constexpr std::string_view kPutCell =
    "INSERT INTO cells (t, id, f, v, h, dirty) VALUES (?1, ?2, ?3, ?4, ?5, ?6)\n"
    "                 "
    "ON CONFLICT (t, id, f) DO UPDATE SET v = excluded.v, h = excluded.h, dirty = excluded.dirty";
inline constexpr std::string_view kAllCells =
    "SELECT t, id, f, v, h, dirty FROM cells ORDER BY t, id, f";
inline constexpr std::string_view kMarkClean =
    "UPDATE cells SET dirty = 0 WHERE t = ?1 AND id = ?2 AND f = ?3 AND h = ?4";
inline constexpr std::string_view kMarkAllDirty = "UPDATE cells SET dirty = 1 WHERE dirty = 0";
inline constexpr std::string_view kGetMeta = "SELECT value FROM meta WHERE key = ?1";
inline constexpr std::string_view kSetMeta =
    "INSERT INTO meta (key, value) VALUES (?1, ?2)\n"
    "             "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// Whole store.
inline constexpr std::string_view kCountFormat = "SELECT count(*) FROM {}";
inline constexpr std::string_view kEmpty =
    "DELETE FROM cells; DELETE FROM meta; DELETE FROM doc_meta; DELETE FROM doc_state;";
inline constexpr std::string_view kVacuum = "VACUUM;";
inline constexpr std::string_view kCheckpoint = "PRAGMA wal_checkpoint(TRUNCATE)";
inline constexpr std::string_view kIntegrityCheck = "PRAGMA integrity_check";

// Note documents.
inline constexpr std::string_view kPutDocMeta =
    "INSERT INTO doc_meta (id, text, rev, server_sv, dirty) VALUES (?1, ?2, ?3, ?4, ?5)\n"
    "             "
    "ON CONFLICT (id) DO UPDATE SET text = excluded.text, rev = excluded.rev,\n"
    "                 "
    "server_sv = excluded.server_sv, dirty = excluded.dirty";
inline constexpr std::string_view kPutDocState =
    "INSERT INTO doc_state (id, state) VALUES (?1, ?2)\n"
    "             "
    "ON CONFLICT (id) DO UPDATE SET state = excluded.state";
inline constexpr std::string_view kDocState = "SELECT state FROM doc_state WHERE id = ?1";
inline constexpr std::string_view kListDocs =
    "SELECT id, text, rev, server_sv, dirty FROM doc_meta ORDER BY id";
inline constexpr std::string_view kDeleteDocMeta = "DELETE FROM doc_meta WHERE id = ?1";
inline constexpr std::string_view kDeleteDocState = "DELETE FROM doc_state WHERE id = ?1";

// Connection settings, schema version and the transaction rule (db::immediate).
inline constexpr std::string_view kJournalModeWal = "PRAGMA journal_mode = WAL";
inline constexpr std::string_view kSynchronousFull = "PRAGMA synchronous = FULL";
inline constexpr std::string_view kUserVersion = "PRAGMA user_version";
inline constexpr std::string_view kSetUserVersion = "PRAGMA user_version = 1";
inline constexpr std::string_view kBegin = "BEGIN IMMEDIATE";
inline constexpr std::string_view kCommit = "COMMIT";
inline constexpr std::string_view kRollback = "ROLLBACK";

}  // namespace hollyvane::store::sql
