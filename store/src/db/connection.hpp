// Thin owners over the SQLite C interface: the connection, prepared
// statements, a small statement cache, typed column reads and the transaction
// rule. SQLite failures become Database errors with SQLite's message.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "db/sql.hpp"
#include "hollyvane/store/error.hpp"
#include "hollyvane/store/records.hpp"

namespace hollyvane::store::db {

// Database error with the connection's last message.
StoreError error_of(sqlite3* db);
// Database error for a result code, with the connection's message when it
// has one for that code.
StoreError error_of(sqlite3* db, int rc);

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// A prepared statement; finalized when dropped.
class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  static StoreResult<Statement> prepare(sqlite3* db, std::string_view sql);

  sqlite3_stmt* get() const { return stmt_; }

 private:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  sqlite3_stmt* stmt_ = nullptr;
};

// Binds and steps one statement; resets it (keeping it prepared) when done.
class Query {
 public:
  Query(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query() { reset(); }

  // Texts and blobs are bound without copying: they must outlive the step.
  StoreResult<void> bind_text(int index, std::string_view text);
  StoreResult<void> bind_int(int index, std::int64_t value);
  StoreResult<void> bind_blob(int index, std::span<const std::uint8_t> bytes);
  StoreResult<void> bind_null(int index);

  // True while there is a row to read.
  StoreResult<bool> step();
  // Steps to the end, ignoring rows.
  StoreResult<void> run();
  void reset();

  // Typed reads of the current row; a value of another SQLite type is a
  // Database error ("column v holds bytes, expected text"), as is text that
  // is not UTF-8.
  StoreResult<std::string> text(int column) const;
  StoreResult<std::int64_t> integer(int column) const;
  StoreResult<Bytes> blob(int column) const;
  StoreResult<std::optional<Bytes>> blob_or_null(int column) const;

 private:
  StoreError column_type_error(int column, int expected) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// Prepared statements kept by their text, least recently used dropped first.
class StatementCache {
 public:
  explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}

  StoreResult<sqlite3_stmt*> get(sqlite3* db, std::string_view sql);
  void clear() { entries_.clear(); }

 private:
  std::size_t capacity_;
  std::list<std::pair<std::string, Statement>> entries_;  // most recent first
};

// Runs a batch of statements, ignoring any rows.
StoreResult<void> exec(sqlite3* db, std::string_view sql);

// Runs a one-row query and reads its first column.
StoreResult<std::string> query_text(sqlite3* db, std::string_view sql);
StoreResult<std::int64_t> query_int(sqlite3* db, std::string_view sql);

// The transaction rule: "BEGIN IMMEDIATE", the work, "COMMIT"; when anything
// fails and the connection is still inside a transaction, "ROLLBACK" (its
// own error dropped) and the first error returned.
template <class Work>
StoreResult<void> immediate(sqlite3* db, Work&& work) {
  StoreResult<void> result = exec(db, sql::kBegin);
  if (result) {
    result = work();
    if (result) result = exec(db, sql::kCommit);
  }
  if (!result && !sqlite3_get_autocommit(db)) (void)exec(db, sql::kRollback);
  return result;
}

}  // namespace hollyvane::store::db
