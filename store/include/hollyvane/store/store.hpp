// The local replica of one location: one SQLite connection to its
// `hollyvane.db`, with the cells, the replica metadata and the note-document
// states.
//
// A Store is used by one thread at a time (the connection is opened without
// SQLite's own locking); its owner keeps it behind a mutex. Multi-statement
// writes run in one transaction opened with "BEGIN IMMEDIATE".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hollyvane/store/error.hpp"
#include "hollyvane/store/records.hpp"

namespace hollyvane::store {

// The schema version this release writes and reads.
inline constexpr int kSchemaVersion = 1;

class Store {
 public:
  // Opens (creating when missing) the database file at `path`, applies the
  // connection settings and brings the schema to version 1. The directory
  // must exist.
  static StoreResult<Store> open(const std::filesystem::path& path);

  Store(Store&&) noexcept;
  Store& operator=(Store&&) noexcept;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store();  // closes the connection

  // --- cells and replica metadata
  // Upserts every cell in one transaction; a later cell of the same key wins.
  StoreResult<void> put_cells(std::span<const Cell> cells);
  // Every cell, ordered by t, id, f (bytewise).
  StoreResult<std::vector<Cell>> all_cells();
  // Clears the dirty flag of each named cell whose stamp is still the pushed one.
  StoreResult<void> mark_clean(std::span<const CellClock> pushed);
  StoreResult<void> mark_all_dirty();
  // The JSON value under `key`, or none when there is no row.
  StoreResult<std::optional<nlohmann::json>> get_meta(std::string_view key);
  StoreResult<void> set_meta(std::string_view key, const nlohmann::json& value);

  // --- whole store
  StoreResult<Counts> counts();
  // Deletes every row of the four tables and shrinks the file.
  StoreResult<void> reset();
  // Empties the write-ahead log into the database file and checks its
  // integrity; run before the file is moved.
  StoreResult<void> checkpoint_and_verify();

  // --- note-document states
  // Stores the meta and the full binary state of note `meta.id`.
  StoreResult<void> put_doc(const DocMeta& meta, std::span<const std::uint8_t> state);
  // The stored state, or none when the note has no state row.
  StoreResult<std::optional<Bytes>> doc_state(std::string_view id);
  // Every DocMeta, ordered by id (bytewise); no states.
  StoreResult<std::vector<DocMeta>> list_docs();
  StoreResult<void> delete_doc(std::string_view id);

  // The database file this store was opened on.
  const std::filesystem::path& path() const;

 private:
  struct Impl;
  friend class StoreTestAccess;  // tests look at the connection's settings
  explicit Store(std::unique_ptr<Impl> impl);

  // Brings the schema to version 1; run by open() only.
  StoreResult<void> migrate();

  std::unique_ptr<Impl> impl_;
};

}  // namespace hollyvane::store
