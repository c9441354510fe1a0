// Note-document states: one meta row and one state row per note, written and
// deleted together. The store never looks inside a state or state vector.
#include "db/sql.hpp"
#include "db/store_impl.hpp"

namespace hollyvane::store {

StoreResult<void> Store::put_doc(const DocMeta& meta, std::span<const std::uint8_t> state) {
  if (meta.id.empty()) return Err(StoreError::message("note id is empty"));
  sqlite3* db = impl_->db();
  return db::immediate(db, [&]() -> StoreResult<void> {
    {
      HOLLYVANE_TRY_ASSIGN(auto stmt, db::Statement::prepare(db, sql::kPutDocMeta));
      db::Query q(db, stmt.get());
      HOLLYVANE_TRY(q.bind_text(1, meta.id));
      HOLLYVANE_TRY(q.bind_text(2, meta.text));
      HOLLYVANE_TRY(q.bind_int(3, meta.rev));
      if (meta.server_sv) {
        HOLLYVANE_TRY(q.bind_blob(4, *meta.server_sv));
      } else {
        HOLLYVANE_TRY(q.bind_null(4));
      }
      HOLLYVANE_TRY(q.bind_int(5, meta.dirty ? 1 : 0));
      HOLLYVANE_TRY(q.run());
    }
    HOLLYVANE_TRY_ASSIGN(auto stmt, db::Statement::prepare(db, sql::kPutDocState));
    db::Query q(db, stmt.get());
    HOLLYVANE_TRY(q.bind_text(1, meta.id));
    HOLLYVANE_TRY(q.bind_blob(2, state));
    return q.run();
  });
}

StoreResult<std::optional<Bytes>> Store::doc_state(std::string_view id) {
  sqlite3* db = impl_->db();
  HOLLYVANE_TRY_ASSIGN(auto stmt, db::Statement::prepare(db, sql::kDocState));
  db::Query q(db, stmt.get());
  HOLLYVANE_TRY(q.bind_text(1, id));
  HOLLYVANE_TRY_ASSIGN(bool row, q.step());
  if (!row) return std::optional<Bytes>();
  HOLLYVANE_TRY_ASSIGN(auto bytes, q.blob(0));
  return std::optional<Bytes>(std::move(bytes));
}

StoreResult<std::vector<DocMeta>> Store::list_docs() {
  sqlite3* db = impl_->db();
  HOLLYVANE_TRY_ASSIGN(sqlite3_stmt * stmt, impl_->cache.get(db, sql::kListDocs));
  db::Query q(db, stmt);
  std::vector<DocMeta> metas;
  for (;;) {
    HOLLYVANE_TRY_ASSIGN(bool row, q.step());
    if (!row) break;
    DocMeta meta;
    HOLLYVANE_TRY_ASSIGN(meta.id, q.text(0));
    HOLLYVANE_TRY_ASSIGN(meta.text, q.text(1));
    HOLLYVANE_TRY_ASSIGN(meta.rev, q.integer(2));
    HOLLYVANE_TRY_ASSIGN(meta.server_sv, q.blob_or_null(3));
    HOLLYVANE_TRY_ASSIGN(auto dirty, q.integer(4));
    meta.dirty = dirty != 0;
    metas.push_back(std::move(meta));
  }
  return metas;
}

StoreResult<void> Store::delete_doc(std::string_view id) {
  sqlite3* db = impl_->db();
  return db::immediate(db, [&]() -> StoreResult<void> {
    for (auto statement : {sql::kDeleteDocMeta, sql::kDeleteDocState}) {
      HOLLYVANE_TRY_ASSIGN(auto stmt, db::Statement::prepare(db, statement));
      db::Query q(db, stmt.get());
      HOLLYVANE_TRY(q.bind_text(1, id));
      HOLLYVANE_TRY(q.run());
    }
    return {};
  });
}

}  // namespace hollyvane::store
