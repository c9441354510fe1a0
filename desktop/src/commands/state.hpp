// The command state every command shares: the data directory, the
// configuration file, the window-background file, and the "opened" slot that
// says which location's store (an account's, or the account-less older store)
// is open, with that location's attachment file store.
//
// Lock order: the slot, then a store's mutex. Commands copy the handles out of
// the slot and release it before they lock a store; only close() holds both,
// for the instant that proves the store idle. The preload's lock is taken on
// its own, never while the slot's is held.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "commands/preload.hpp"
#include "hollyvane/result.hpp"
#include "hollyvane/store/config_file.hpp"
#include "hollyvane/store/data_dir.hpp"
#include "hollyvane/store/file_store.hpp"
#include "hollyvane/store/store.hpp"

namespace hollyvane::desktop {

// A value behind its own mutex, shared by reference count: a command that
// copied the handle keeps the value alive until it finishes.
template <class T>
struct Guarded {
  explicit Guarded(T v) : value(std::move(v)) {}
  std::mutex mutex;
  T value;
};

using SharedStore = std::shared_ptr<Guarded<store::Store>>;
using SharedFiles = std::shared_ptr<Guarded<store::FileStore>>;

// The open location: its store (or the text of the error that kept it from
// opening) and its file store, which is there even when the store is not.
struct Opened {
  store::Location location = store::Location::legacy();
  std::variant<SharedStore, std::string> store;
  SharedFiles files;
};

class AppState {
 public:
  static inline const std::string kNothingOpen = "no local database is open";

  // Prepares the data directory (private, 0700) and finishes an adoption of
  // the account-less store that a crash cut short; a failure of either is
  // reported on standard error and the state is made all the same.
  static std::unique_ptr<AppState> open(const std::filesystem::path& data_dir);

  const std::filesystem::path& data_dir_path() const { return data_dir_.root(); }
  const store::DataDir& data_dir() const { return data_dir_; }
  store::ConfigFile& config() { return config_; }
  const std::filesystem::path& background_path() const { return background_path_; }

  // The replica read ahead while the window starts.
  Preload& preload() { return preload_; }

  // A copy of the open location's handles, or "no local database is open".
  Result<Opened, std::string> opened() const;

  // Empties the slot when something is open and `only` is absent or names the
  // open location; waits for a running operation of the store taken out.
  void close(const std::optional<store::Location>& only);

  // Fills the slot with the location and the outcome of opening its store,
  // replacing whatever was open without waiting for it. Returns the error
  // text, if the store did not open.
  std::optional<std::string> switch_to(const store::Location& location,
                                       std::variant<store::Store, std::string> outcome);

  // "could not open the local database in {}: {}".
  std::string open_error(const store::Location& location, const store::StoreError& error) const;

 private:
  explicit AppState(const std::filesystem::path& data_dir);

  store::DataDir data_dir_;
  store::ConfigFile config_;
  std::filesystem::path background_path_;

  Preload preload_;
  mutable std::mutex slot_mutex_;
  std::optional<Opened> slot_;
};

}  // namespace hollyvane::desktop
