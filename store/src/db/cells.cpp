// Cells and replica metadata. The store keeps no cell logic of its own: it
// stores what it is given; the merge rules belong to the page's record engine.
#include "db/sql.hpp"
#include "db/store_impl.hpp"
#include "hollyvane/store/wire.hpp"
#include "wire/json_text.hpp"

namespace hollyvane::store {

StoreResult<void> Store::put_cells(std::span<const Cell> cells) {
  sqlite3* db = impl_->db();
  // The whole batch runs inside one db::immediate call, and the first cell that fails ends the
  // loop and hands its error to that call.
  return db::immediate(db, [&]() -> StoreResult<void> {
    HOLLYVANE_TRY_ASSIGN(sqlite3_stmt * stmt, impl_->cache.get(db, sql::kPutCell));
    // One buffer serves every cell. It is refilled only after the previous pass has ended, when
    // the Query that bound it is already gone.
    std::string value;
    for (const Cell& cell : cells) {
      value.clear();
      append_json_text(value, cell.v);
      db::Query q(db, stmt);
      // Parameters count from 1 and result columns from 0: t, id, f, v, h and dirty are 1 to 6
      // here and 0 to 5 in all_cells. A change to the order has to be made in both places and in
      // the SQL.
      HOLLYVANE_TRY(q.bind_text(1, cell.t));
      HOLLYVANE_TRY(q.bind_text(2, cell.id));
      HOLLYVANE_TRY(q.bind_text(3, cell.f));
      HOLLYVANE_TRY(q.bind_text(4, value));
      HOLLYVANE_TRY(q.bind_text(5, cell.h));
      HOLLYVANE_TRY(q.bind_int(6, cell.dirty ? 1 : 0));
      HOLLYVANE_TRY(q.run());
    }
    return {};
  });
}

StoreResult<std::vector<Cell>> Store::all_cells() {
  sqlite3* db = impl_->db();
  HOLLYVANE_TRY_ASSIGN(sqlite3_stmt * stmt, impl_->cache.get(db, sql::kAllCells));
  db::Query q(db, stmt);
  std::vector<Cell> cells;
  for (;;) {
    HOLLYVANE_TRY_ASSIGN(bool row, q.step());
    if (!row) break;
    Cell cell;
    HOLLYVANE_TRY_ASSIGN(cell.t, q.text(0));
    HOLLYVANE_TRY_ASSIGN(cell.id, q.text(1));
    HOLLYVANE_TRY_ASSIGN(cell.f, q.text(2));
    HOLLYVANE_TRY_ASSIGN(auto value, q.text(3));
    HOLLYVANE_TRY_ASSIGN(cell.h, q.text(4));
    HOLLYVANE_TRY_ASSIGN(auto dirty, q.integer(5));
    // The value is kept as JSON text and parsed here; a single one that does not parse fails the
    // whole read, and no partial list is returned.
    HOLLYVANE_TRY_ASSIGN(cell.v, json_text::parse_stored(value));
    cell.dirty = dirty != 0;
    cells.push_back(std::move(cell));
  }
  return cells;
}

StoreResult<void> Store::mark_clean(std::span<const CellClock> pushed) {
  sqlite3* db = impl_->db();
  return db::immediate(db, [&]() -> StoreResult<void> {
    HOLLYVANE_TRY_ASSIGN(sqlite3_stmt * stmt, impl_->cache.get(db, sql::kMarkClean));
    for (const CellClock& clock : pushed) {
      db::Query q(db, stmt);
      HOLLYVANE_TRY(q.bind_text(1, clock.t));
      HOLLYVANE_TRY(q.bind_text(2, clock.id));
      HOLLYVANE_TRY(q.bind_text(3, clock.f));
      // The clock's h is bound along with t, id and f, so the statement receives the pushed
      // version and not just the cell's key.
      HOLLYVANE_TRY(q.bind_text(4, clock.h));
      HOLLYVANE_TRY(q.run());
    }
    return {};
  });
}

StoreResult<void> Store::mark_all_dirty() {
  return db::exec(impl_->db(), sql::kMarkAllDirty);
}

StoreResult<std::optional<nlohmann::json>> Store::get_meta(std::string_view key) {
  sqlite3* db = impl_->db();
  // Prepared for this call, not taken from the cache. `stmt` is declared before `q` so that it
  // outlives the query using it.
  HOLLYVANE_TRY_ASSIGN(auto stmt, db::Statement::prepare(db, sql::kGetMeta));
  db::Query q(db, stmt.get());
  HOLLYVANE_TRY(q.bind_text(1, key));
  HOLLYVANE_TRY_ASSIGN(bool row, q.step());
  // No row gives none, whereas a stored JSON null gives a value that holds null; callers that
  // compare or test the result see the two as different.
  if (!row) return std::optional<nlohmann::json>();
  HOLLYVANE_TRY_ASSIGN(auto text, q.text(0));
  HOLLYVANE_TRY_ASSIGN(auto value, json_text::parse_stored(text));
  return std::optional<nlohmann::json>(std::move(value));
}

StoreResult<void> Store::set_meta(std::string_view key, const nlohmann::json& value) {
  sqlite3* db = impl_->db();
  // The text is a named local declared ahead of the query, so it still exists when the bound
  // statement runs.
  const std::string text = to_json_text(value);
  HOLLYVANE_TRY_ASSIGN(auto stmt, db::Statement::prepare(db, sql::kSetMeta));
  db::Query q(db, stmt.get());
  HOLLYVANE_TRY(q.bind_text(1, key));
  HOLLYVANE_TRY(q.bind_text(2, text));
  return q.run();
}

}  // namespace hollyvane::store
