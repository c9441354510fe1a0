#include "commands/commands.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "commands/runner.hpp"
#include "update/update_context.hpp"

namespace hollyvane::desktop {

namespace {

enum class Area { Shell, LocalData, Files, Store, Update };

struct Entry {
  std::string_view name;
  Area area;
};

// The command table, in the handler's order.
constexpr std::array<Entry, 27> kCommands = {{
    {"open_url", Area::Shell},
    {"window_background", Area::Shell},
    {"remove_all_local_data", Area::LocalData},
    {"legacy_discard", Area::LocalData},
    {"legacy_adopt", Area::LocalData},
    {"local_info", Area::LocalData},
    {"account_open", Area::LocalData},
    {"reset_local_data", Area::LocalData},
    {"config_set", Area::LocalData},
    {"config_get", Area::LocalData},
    {"files_delete", Area::Files},
    {"files_set_pending", Area::Files},
    {"files_list", Area::Files},
    {"files_stat", Area::Files},
    {"files_get", Area::Files},
    {"files_put", Area::Files},
    {"docs_delete", Area::Store},
    {"docs_put", Area::Store},
    {"docs_get_state", Area::Store},
    {"docs_list", Area::Store},
    {"store_set_meta", Area::Store},
    {"store_get_meta", Area::Store},
    {"store_mark_all_dirty", Area::Store},
    {"store_mark_clean", Area::Store},
    {"store_put_cells", Area::Store},
    {"store_all_cells", Area::Store},
    {"update_context", Area::Update},
}};

constexpr std::size_t kShortest = 8;  // open_url
constexpr std::size_t kLongest = 21;  // remove_all_local_data

const Entry* find_command(std::string_view name) {
  if (name.size() < kShortest || name.size() > kLongest) return nullptr;
  for (const Entry& e : kCommands) {
    if (e.name.size() == name.size() && e.name == name) return &e;
  }
  return nullptr;
}

Reply to_reply(detail::Answer answer) {
  if (!answer) return Reply::error(std::move(answer).error());
  return std::move(answer).value();
}

}  // namespace

bool Commands::is_command(std::string_view name) {
  return find_command(name) != nullptr;
}

bool Commands::handle(std::string_view name, Body body, Respond respond) {
  const Entry* entry = find_command(name);
  if (!entry) return false;

  if (entry->area == Area::Update) {
    respond(Reply::json(to_json(update_context(deps_.updater, deps_.version, deps_.exe_path))));
    return true;
  }

  // The respond callback is shared so that a task dropped by a stopping pool
  // can still be answered here.
  auto answer = std::make_shared<Respond>(std::move(respond));
  std::string command(entry->name);
  AppState& state = deps_.state;
  CommandDeps& deps = deps_;
  Area area = entry->area;

  auto task = [answer, command, area, &state, &deps, body = std::move(body)]() mutable {
    Reply reply;
    try {
      auto args = Args::from_body(command, body);
      if (!args) {
        (*answer)(Reply::error(std::move(args).error()));
        return;
      }
      switch (area) {
        case Area::Store:
          reply = to_reply(detail::run_store_command(command, state, *args));
          break;
        case Area::Files:
          reply = to_reply(detail::run_files_command(command, state, *args, body));
          break;
        case Area::LocalData:
          reply = to_reply(detail::run_local_data_command(command, state, *args));
          break;
        case Area::Shell: {
          auto now = detail::run_shell_command(command, *args, state, deps, answer);
          if (!now) return;  // answered later, from the main thread's paint
          reply = to_reply(std::move(*now));
          break;
        }
        case Area::Update:
          break;
      }
    } catch (...) {
      reply = Reply::error("task failed: " + detail::describe(std::current_exception()));
    }
    (*answer)(std::move(reply));
  };
  if (!deps_.pool.spawn(std::move(task))) {
    (*answer)(Reply::error("task failed: the runtime is shutting down"));
  }
  return true;
}

}  // namespace hollyvane::desktop
