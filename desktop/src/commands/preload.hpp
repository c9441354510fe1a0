// The start's head start: while GTK and WebKit come up, a pool thread opens
// the replica of the account the configuration names and reads all its cells
// as columns. The page's account_open then takes that store instead of
// opening it again, and its first store_all_cells (as columns) takes the
// bytes, or waits only for what is left of the read.
//
// The bytes answer only for the store they were read from, and only while no
// cell was written: any cell write forgets them. Anything that goes wrong
// here is dropped silently; the page's own calls then open and read as
// always, and meet the same errors.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "hollyvane/store/config_file.hpp"
#include "hollyvane/store/data_dir.hpp"
#include "hollyvane/store/store.hpp"

namespace hollyvane::desktop {

template <class T>
struct Guarded;

class Preload {
 public:
  // Marks the read as under way; call before handing run() to a thread.
  void begin();
  // Opens and reads. A configuration without an account, or an account
  // without a database, leaves nothing (no database is made here).
  void run(const store::DataDir& data_dir, const store::ConfigFile& config);

  // The store read for `location`, once; waits for a read under way. None
  // when the read was for another location, failed, or was taken already.
  std::optional<store::Store> take_store(const store::Location& location);
  // Ties the bytes to the store now open (the slot's), when it is the
  // location they were read from and no cell was written since take_store.
  void adopted(const store::Location& location, const std::shared_ptr<Guarded<store::Store>>& open);
  // The cells as columns, once, when `open` is the store they were read from
  // and no cell was written since.
  std::optional<std::vector<std::uint8_t>> take_columns(
      const std::shared_ptr<Guarded<store::Store>>& open);
  // A cell was written: the bytes no longer answer.
  void forget();
  // The local files are about to change (removed, reset, discarded or
  // adopted): waits for a read under way, then closes the store read ahead
  // and drops the bytes, so that nothing read from the old files is handed
  // out later. Call it before the files change, never while holding the
  // opened slot.
  void drop();

 private:
  void wait(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable done_;
  bool running_ = false;
  std::optional<store::Location> location_;
  std::optional<store::Store> store_;
  std::optional<std::vector<std::uint8_t>> columns_;
  std::uint64_t writes_ = 0;
  std::optional<std::uint64_t> taken_at_;  // writes_ when the store was taken
  std::weak_ptr<Guarded<store::Store>> owner_;
};

}  // namespace hollyvane::desktop
