#include "commands/state.hpp"

#include <fmt/format.h>

#include <cstdio>

namespace hollyvane::desktop {

AppState::AppState(const std::filesystem::path& data_dir)
    : data_dir_(data_dir),
      config_(data_dir / "config.json"),
      background_path_(data_dir / "window-background") {}

std::unique_ptr<AppState> AppState::open(const std::filesystem::path& data_dir) {
  if (auto prepared = store::private_dir(data_dir); !prepared) {
    std::fputs(fmt::format("hollyvane: could not prepare {}: {}\n", data_dir.string(),
                           prepared.error().text())
                   .c_str(),
               stderr);
  }
  auto state = std::unique_ptr<AppState>(new AppState(data_dir));
  // An adoption a crash cut short is finished before anything is opened, so
  // the account gets every file the account-less store still held.
  if (auto resumed = state->data_dir_.resume_adoption(); !resumed) {
    std::fputs(fmt::format("hollyvane: could not finish adopting the local data: {}\n",
                           resumed.error().text())
                   .c_str(),
               stderr);
  }
  return state;
}

Result<Opened, std::string> AppState::opened() const {
  std::lock_guard lock(slot_mutex_);
  if (!slot_) return Err(kNothingOpen);
  return *slot_;
}

void AppState::close(const std::optional<store::Location>& only) {
  std::lock_guard lock(slot_mutex_);
  if (!slot_) return;
  if (only && !(*only == slot_->location)) return;
  Opened taken = std::move(*slot_);
  slot_.reset();
  // Taking the store's lock proves that no operation of it is running, so the
  // caller may move or delete its files once we return.
  if (auto* store = std::get_if<SharedStore>(&taken.store); store && *store) {
    std::lock_guard idle((*store)->mutex);
  }
}

std::optional<std::string> AppState::switch_to(const store::Location& location,
                                               std::variant<store::Store, std::string> outcome) {
  Opened next;
  next.location = location;
  next.files =
      std::make_shared<Guarded<store::FileStore>>(store::FileStore(data_dir_.files(location)));
  std::optional<std::string> error;
  if (auto* text = std::get_if<std::string>(&outcome)) {
    error = *text;
    next.store = *text;
  } else {
    next.store =
        std::make_shared<Guarded<store::Store>>(std::move(std::get<store::Store>(outcome)));
  }
  std::optional<Opened> previous;
  {
    std::lock_guard lock(slot_mutex_);
    previous = std::exchange(slot_, std::move(next));
  }
  // The previous location's handles go here, outside the slot's lock; tasks
  // still holding them finish against the old store, which closes after them.
  return error;
}

std::string AppState::open_error(const store::Location& location,
                                 const store::StoreError& error) const {
  return fmt::format("could not open the local database in {}: {}",
                     data_dir_.dir(location).string(), error.text());
}

}  // namespace hollyvane::desktop
