#include "commands/preload.hpp"

#include <algorithm>

#include "commands/state.hpp"
#include "hollyvane/store/cell_columns.hpp"

namespace hollyvane::desktop {

void Preload::begin() {
  std::lock_guard lock(mutex_);
  running_ = true;
}

void Preload::run(const store::DataDir& data_dir, const store::ConfigFile& config) {
  std::optional<store::Location> location;
  std::optional<store::Store> opened;
  std::optional<std::vector<std::uint8_t>> columns;
  try {
    auto stored = config.get();
    std::optional<std::string> id = stored ? stored->account_id : std::nullopt;
    auto accounts = data_dir.accounts();
    if (id && accounts && std::ranges::find(*accounts, *id) != accounts->end()) {
      if (auto at = store::Location::account(*id)) {
        if (auto store = data_dir.open(*at)) {
          if (auto cells = store->all_cells()) {
            columns = store::encode_cell_columns(*cells);
            location = *at;
            opened = std::move(store).value();
          }
        }
      }
    }
  } catch (...) {
    // Nothing kept: the page's calls do the work as always.
    location.reset();
    opened.reset();
    columns.reset();
  }
  std::lock_guard lock(mutex_);
  location_ = std::move(location);
  store_ = std::move(opened);
  columns_ = std::move(columns);
  running_ = false;
  done_.notify_all();
}

void Preload::wait(std::unique_lock<std::mutex>& lock) {
  done_.wait(lock, [this] { return !running_; });
}

std::optional<store::Store> Preload::take_store(const store::Location& location) {
  std::unique_lock lock(mutex_);
  wait(lock);
  if (!store_ || !(location_ == location)) {
    store_.reset();
    columns_.reset();
    return std::nullopt;
  }
  taken_at_ = writes_;
  std::optional<store::Store> out = std::move(store_);
  store_.reset();
  return out;
}

void Preload::adopted(const store::Location& location,
                      const std::shared_ptr<Guarded<store::Store>>& open) {
  std::lock_guard lock(mutex_);
  // Another command may have switched the slot to another location since the
  // store was taken: the bytes answer only for their own.
  if (taken_at_ && taken_at_ == writes_ && location_ == location)
    owner_ = open;
  else
    columns_.reset();
  taken_at_.reset();
}

std::optional<std::vector<std::uint8_t>> Preload::take_columns(
    const std::shared_ptr<Guarded<store::Store>>& open) {
  std::unique_lock lock(mutex_);
  wait(lock);
  if (!columns_ || !open || owner_.lock() != open) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> out = std::move(columns_);
  columns_.reset();
  return out;
}

void Preload::forget() {
  std::lock_guard lock(mutex_);
  ++writes_;
  columns_.reset();
}

void Preload::drop() {
  std::optional<store::Store> stale;
  {
    std::unique_lock lock(mutex_);
    wait(lock);
    stale = std::move(store_);
    store_.reset();
    columns_.reset();
    location_.reset();
    // An account_open between take_store and adopted ties nothing now.
    taken_at_.reset();
    owner_.reset();
  }
  // The store read ahead closes here, while its files are still in place.
}

}  // namespace hollyvane::desktop
