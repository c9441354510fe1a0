// Whole-store operations: row counts, emptying, and the checkpoint-and-verify
// step that precedes moving a database file.
#include <fmt/format.h>

#include "db/sql.hpp"
#include "db/store_impl.hpp"

namespace hollyvane::store {

StoreResult<Counts> Store::counts() {
  sqlite3* db = impl_->db();
  const auto count = [&](std::string_view table) {
    return db::query_int(db, fmt::format(fmt::runtime(sql::kCountFormat), table));
  };
  Counts counts;
  HOLLYVANE_TRY_ASSIGN(counts.cells, count("cells"));
  HOLLYVANE_TRY_ASSIGN(counts.doc_meta, count("doc_meta"));
  HOLLYVANE_TRY_ASSIGN(counts.doc_state, count("doc_state"));
  return counts;
}

StoreResult<void> Store::reset() {
  sqlite3* db = impl_->db();
  HOLLYVANE_TRY(db::immediate(db, [&] { return db::exec(db, sql::kEmpty); }));
  HOLLYVANE_TRY(db::exec(db, sql::kVacuum));
  return db::exec(db, sql::kCheckpoint);
}

StoreResult<void> Store::checkpoint_and_verify() {
  sqlite3* db = impl_->db();
  HOLLYVANE_TRY_ASSIGN(auto busy, db::query_int(db, sql::kCheckpoint));
  if (busy != 0) {
    return Err(StoreError::message(
        "the local database is busy; close other Hollyvane windows and try again"));
  }
  HOLLYVANE_TRY_ASSIGN(auto answer, db::query_text(db, sql::kIntegrityCheck));
  if (answer != "ok") {
    return Err(StoreError::message(
        fmt::format("the local database failed its integrity check: {}", answer)));
  }
  return {};
}

}  // namespace hollyvane::store
