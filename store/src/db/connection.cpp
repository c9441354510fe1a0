#include "db/connection.hpp"

#include <fmt/format.h>

#include "hollyvane/text.hpp"

namespace hollyvane::store::db {

namespace {

// What a column holds, in the store's own words.
const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "an integer";
    case SQLITE_FLOAT:
      return "a real number";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "bytes";
    default:
      return "null";
  }
}

}  // namespace

StoreError error_of(sqlite3* db) {
  return StoreError::database(sqlite3_errmsg(db));
}

StoreError error_of(sqlite3* db, int rc) {
  if (db && sqlite3_errcode(db) == rc) return error_of(db);
  return StoreError::database(sqlite3_errstr(rc));
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

StoreResult<Statement> Statement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return Err(error_of(db, rc));
  }
  return Statement(stmt);
}

StoreResult<void> Query::bind_text(int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty text must stay text.
  const char* data = text.empty() ? "" : text.data();
  int rc = sqlite3_bind_text64(stmt_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc != SQLITE_OK) return Err(error_of(db_, rc));
  return {};
}

StoreResult<void> Query::bind_int(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) return Err(error_of(db_, rc));
  return {};
}

StoreResult<void> Query::bind_blob(int index, std::span<const std::uint8_t> bytes) {
  // A null pointer would bind SQL NULL; an empty blob must stay a blob.
  int rc = bytes.empty()
               ? sqlite3_bind_zeroblob(stmt_, index, 0)
               : sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_STATIC);
  if (rc != SQLITE_OK) return Err(error_of(db_, rc));
  return {};
}

StoreResult<void> Query::bind_null(int index) {
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) return Err(error_of(db_, rc));
  return {};
}

StoreResult<bool> Query::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return Err(error_of(db_, rc));
}

StoreResult<void> Query::run() {
  for (;;) {
    HOLLYVANE_TRY_ASSIGN(bool row, step());
    if (!row) return {};
  }
}

void Query::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

StoreError Query::column_type_error(int column, int expected) const {
  return StoreError::database(
      fmt::format("column {} holds {}, expected {}", sqlite3_column_name(stmt_, column),
                  type_name(sqlite3_column_type(stmt_, column)), type_name(expected)));
}

StoreResult<std::string> Query::text(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) {
    return Err(column_type_error(column, SQLITE_TEXT));
  }
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  std::string_view view(data ? data : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  if (!text::is_valid_utf8(view)) {
    return Err(StoreError::database(fmt::format("column {} holds text that is not valid UTF-8",
                                                sqlite3_column_name(stmt_, column))));
  }
  return std::string(view);
}

StoreResult<std::int64_t> Query::integer(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) {
    return Err(column_type_error(column, SQLITE_INTEGER));
  }
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

StoreResult<Bytes> Query::blob(int column) const {
  if (sqlite3_column_type(stmt_, column) != SQLITE_BLOB) {
    return Err(column_type_error(column, SQLITE_BLOB));
  }
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
  if (!data || size == 0) return Bytes();
  return Bytes(data, data + size);
}

StoreResult<std::optional<Bytes>> Query::blob_or_null(int column) const {
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::optional<Bytes>();
  HOLLYVANE_TRY_ASSIGN(auto bytes, blob(column));
  return std::optional<Bytes>(std::move(bytes));
}

StoreResult<sqlite3_stmt*> StatementCache::get(sqlite3* db, std::string_view sql) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == sql) {
      entries_.splice(entries_.begin(), entries_, it);
      return entries_.front().second.get();
    }
  }
  HOLLYVANE_TRY_ASSIGN(auto stmt, Statement::prepare(db, sql));
  entries_.emplace_front(std::string(sql), std::move(stmt));
  if (entries_.size() > capacity_) entries_.pop_back();
  return entries_.front().second.get();
}

StoreResult<void> exec(sqlite3* db, std::string_view sql) {
  // sqlite3_exec needs a terminated text; every caller passes a literal or
  // a formatted string, so copy only when the view is not terminated.
  std::string owned(sql);
  char* message = nullptr;
  int rc = sqlite3_exec(db, owned.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    StoreError error = StoreError::database(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return Err(std::move(error));
  }
  return {};
}

StoreResult<std::string> query_text(sqlite3* db, std::string_view sql) {
  HOLLYVANE_TRY_ASSIGN(auto stmt, Statement::prepare(db, sql));
  Query q(db, stmt.get());
  HOLLYVANE_TRY_ASSIGN(bool row, q.step());
  if (!row) return Err(StoreError::database("the query gave no row"));
  // Pragmas answer in whatever type they hold; read their text form.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
  return std::string(data ? data : "");
}

StoreResult<std::int64_t> query_int(sqlite3* db, std::string_view sql) {
  HOLLYVANE_TRY_ASSIGN(auto stmt, Statement::prepare(db, sql));
  Query q(db, stmt.get());
  HOLLYVANE_TRY_ASSIGN(bool row, q.step());
  if (!row) return Err(StoreError::database("the query gave no row"));
  return q.integer(0);
}

}  // namespace hollyvane::store::db
