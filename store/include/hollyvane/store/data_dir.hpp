// The root of all local data on this machine: one directory per account under
// `accounts/`, and at the root the account-less store written by older
// releases, which can be adopted into an account or discarded.
//
//   hollyvane.db[-wal|-shm]        the account-less store (or plosk.db, its former name)
//   files/                         its attachments
//   accounts/<id>/hollyvane.db     an account's database
//   accounts/<id>/files/           an account's attachments
//   adopting                       while an adoption moves the account-less
//                                  store: the account and the database's name
//   config.json, window-background (not this module's)
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hollyvane/store/error.hpp"
#include "hollyvane/store/records.hpp"
#include "hollyvane/store/store.hpp"

namespace hollyvane::store {

inline constexpr std::string_view kDatabaseName = "hollyvane.db";
inline constexpr std::string_view kFormerDatabaseName = "plosk.db";
inline constexpr std::string_view kAdoptionMarkerName = "adopting";

// 1 to 64 bytes, each an ASCII letter, digit, '-' or '_'; else the Message
// error "invalid account id {:?}".
StoreResult<void> check_account_id(std::string_view id);

// Creates the directory with all missing parents, then gives it the
// permission bits 0700.
StoreResult<void> private_dir(const std::filesystem::path& path);

// Where a replica lives: an account, or the account-less older store.
class Location {
 public:
  static Location legacy() { return Location(std::nullopt); }
  // Checks the id.
  static StoreResult<Location> account(std::string_view id);
  // Absent: the account-less store; else an account (the id checked).
  static StoreResult<Location> from_id(std::optional<std::string_view> id);

  bool is_legacy() const { return !account_.has_value(); }
  const std::optional<std::string>& account_id() const { return account_; }

  bool operator==(const Location&) const = default;

 private:
  explicit Location(std::optional<std::string> account) : account_(std::move(account)) {}

  std::optional<std::string> account_;
};

class DataDir {
 public:
  explicit DataDir(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // The root, or <root>/accounts/<id>.
  std::filesystem::path dir(const Location& location) const;
  // <dir>/files: the location's FileStore directory.
  std::filesystem::path files(const Location& location) const;

  // Makes the location's directory private and opens (creating when
  // missing) its database.
  StoreResult<Store> open(const Location& location) const;
  // Ids of the accounts that have a database, sorted bytewise.
  StoreResult<std::vector<std::string>> accounts() const;
  // Summary of the account-less store, or none when it has no database.
  // `open`: the account-less store when the caller has it open already.
  StoreResult<std::optional<LegacyInfo>> legacy_info(Store* open = nullptr) const;
  // Moves the account-less store into the account, verifies the move (undoing
  // it on failure) and returns the account's open store. A marker at the root
  // names the account from before the first move until after the last.
  StoreResult<Store> adopt_legacy(std::string_view account_id) const;
  // Finishes an adoption a crash cut short: moves into the account the marker
  // names whatever of the account-less store is still at the root, then
  // removes the marker. Gives that account's id, or none when no adoption was
  // under way. Run at start, before any location is opened.
  StoreResult<std::optional<std::string>> resume_adoption() const;
  // Deletes the account-less database files and attachments.
  StoreResult<void> discard_legacy() const;
  // Deletes the account-less store and every account's data.
  StoreResult<void> remove_all() const;

  // The database path of a directory: hollyvane.db when it exists, else
  // plosk.db when that is a file, else hollyvane.db.
  static std::filesystem::path db_in(const std::filesystem::path& dir);

 private:
  std::filesystem::path root_;
};

}  // namespace hollyvane::store
