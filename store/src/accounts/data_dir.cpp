// The data directory: where each location's replica lives, which accounts
// exist, and the account-less store's summary and removal.
#include "hollyvane/store/data_dir.hpp"

#include <algorithm>

#include <sys/stat.h>

#include "accounts/db_files.hpp"
#include "fs/durable.hpp"
#include "hollyvane/store/file_store.hpp"

namespace hollyvane::store {

namespace stdfs = std::filesystem;

namespace {

// A meta value, kept only when it is a JSON string.
StoreResult<std::optional<std::string>> string_meta(Store& store, std::string_view key) {
  // A missing key and a value of another type both come back as none, so the number 7 stored under
  // the key reads like no value. A value that fails to read or parse is an error.
  HOLLYVANE_TRY_ASSIGN(auto value, store.get_meta(key));
  if (value && value->is_string()) return std::optional<std::string>(value->get<std::string>());
  return std::optional<std::string>();
}

}  // namespace

DataDir::DataDir(stdfs::path root) : root_(std::move(root)) {}

stdfs::path DataDir::dir(const Location& location) const {
  // The account-less store sits directly in the root, so `files` gives root/files for it and
  // root/accounts/ab1/files for the account ab1.
  if (location.is_legacy()) return root_;
  return root_ / "accounts" / *location.account_id();
}

stdfs::path DataDir::files(const Location& location) const {
  return dir(location) / "files";
}

stdfs::path DataDir::db_in(const stdfs::path& dir) {
  // Anything at the current name wins, even if it is not a regular file. With neither name present
  // the current one is returned, so callers must still check that it exists.
  stdfs::path current = dir / kDatabaseName;
  if (fs::has_metadata(current)) return current;
  stdfs::path former = dir / kFormerDatabaseName;
  if (fs::is_regular(former)) return former;
  return current;
}

StoreResult<Store> DataDir::open(const Location& location) const {
  const stdfs::path dir = this->dir(location);
  HOLLYVANE_TRY(private_dir(dir));
  // private_dir creates missing parents but sets the mode of the last directory only, so
  // "accounts" needs a call of its own.
  if (!location.is_legacy()) HOLLYVANE_TRY(private_dir(root_ / "accounts"));
  return Store::open(db_in(dir));
}

StoreResult<std::vector<std::string>> DataDir::accounts() const {
  std::vector<std::string> ids;
  std::error_code ec;
  stdfs::directory_iterator it(root_ / "accounts", ec);
  if (ec) {
    // No "accounts" directory means no accounts yet, which is an empty list and not a failure.
    if (ec == std::errc::no_such_file_or_directory) return ids;
    return Err(StoreError::io(ec));
  }
  // An iterator that fails to advance becomes the end iterator, so the loop stops and the check
  // after it tells an error from a normal end.
  for (; it != stdfs::directory_iterator(); it.increment(ec)) {
    // Account ids are ASCII, so a name that is not UTF-8 is not an id.
    std::string name = it->path().filename().native();
    if (!check_account_id(name)) continue;
    // A directory counts as an account only once it holds a database, under either name.
    if (fs::is_regular(db_in(it->path()))) ids.push_back(std::move(name));
  }
  if (ec) return Err(StoreError::io(ec));
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(ids.begin(), ids.end());
  return ids;
}

StoreResult<std::optional<LegacyInfo>> DataDir::legacy_info(Store* open) const {
  const stdfs::path db = db_in(root_);
  if (!fs::is_regular(db)) return std::optional<LegacyInfo>();

  std::optional<Store> owned;
  // Without a store from the caller, one is opened here. `owned` is declared outside this block so
  // that `open` stays valid for the reads below.
  if (!open) {
    HOLLYVANE_TRY_ASSIGN(owned, Store::open(db));
    open = &*owned;
  }
  HOLLYVANE_TRY_ASSIGN(auto counts, open->counts());
  HOLLYVANE_TRY_ASSIGN(auto files, FileStore(files(Location::legacy())).list());
  LegacyInfo info;
  info.cells = static_cast<std::uint64_t>(counts.cells);
  info.docs = static_cast<std::uint64_t>(counts.doc_meta);
  info.files = files.size();
  HOLLYVANE_TRY_ASSIGN(info.epoch, string_meta(*open, "epoch"));
  HOLLYVANE_TRY_ASSIGN(info.account_id, string_meta(*open, "account_id"));
  return std::optional<LegacyInfo>(std::move(info));
}

StoreResult<void> remove_db_files(const stdfs::path& db) {
  // A -journal file is left alone: it belongs to no write-ahead-log database.
  HOLLYVANE_TRY(fs::remove_if_exists(db));
  HOLLYVANE_TRY(fs::remove_if_exists(fs::sibling(db, "-wal")));
  return fs::remove_if_exists(fs::sibling(db, "-shm"));
}

StoreResult<void> DataDir::discard_legacy() const {
  // Both names must go: with only the current one removed, db_in would fall back to the former and
  // the old data would show up again.
  HOLLYVANE_TRY(remove_db_files(root_ / kDatabaseName));
  HOLLYVANE_TRY(remove_db_files(root_ / kFormerDatabaseName));
  return FileStore(files(Location::legacy())).reset();
}

StoreResult<void> DataDir::remove_all() const {
  HOLLYVANE_TRY(discard_legacy());
  std::error_code ec;
  stdfs::remove_all(root_ / "accounts", ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return Err(StoreError::io(ec));
  return {};
}

}  // namespace hollyvane::store
