#include "commands/commands.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "commands/runner.hpp"
#include "update/update_context.hpp"

namespace hollyvane::desktop {

namespace detail {

Outcome update_context(Call& call) {
  const CommandDeps& deps = call.deps;
  return Reply::json(to_json(desktop::update_context(deps.updater, deps.version, deps.exe_path)));
}

}  // namespace detail

namespace {

using detail::Handler;

struct Command {
  std::string_view name;
  Handler handler;
  // On the main thread before handle() returns, without reading arguments;
  // otherwise a task on the blocking pool.
  bool at_once = false;
};

// The command table, in the handler's order.
constexpr std::array<Command, 27> kCommands = {{
    {"open_url", detail::open_url},
    {"window_background", detail::window_background},
    {"remove_all_local_data", detail::remove_all_local_data},
    {"legacy_discard", detail::legacy_discard},
    {"legacy_adopt", detail::legacy_adopt},
    {"local_info", detail::local_info},
    {"account_open", detail::account_open},
    {"reset_local_data", detail::reset_local_data},
    {"config_set", detail::config_set},
    {"config_get", detail::config_get},
    {"files_delete", detail::files_delete},
    {"files_set_pending", detail::files_set_pending},
    {"files_list", detail::files_list},
    {"files_stat", detail::files_stat},
    {"files_get", detail::files_get},
    {"files_put", detail::files_put},
    {"docs_delete", detail::docs_delete},
    {"docs_put", detail::docs_put},
    {"docs_get_state", detail::docs_get_state},
    {"docs_list", detail::docs_list},
    {"store_set_meta", detail::store_set_meta},
    {"store_get_meta", detail::store_get_meta},
    {"store_mark_all_dirty", detail::store_mark_all_dirty},
    {"store_mark_clean", detail::store_mark_clean},
    {"store_put_cells", detail::store_put_cells},
    {"store_all_cells", detail::store_all_cells},
    {"update_context", detail::update_context, true},
}};

// The shell-module commands; each also needs its permission.
constexpr std::array<Command, 6> kPluginCommands = {{
    {"plugin:updater|check", detail::updater_check},
    {"plugin:updater|download", detail::updater_download},
    {"plugin:updater|install", detail::updater_install},
    {"plugin:updater|download_and_install", detail::updater_download_and_install},
    {"plugin:process|restart", detail::process_restart},
    {"plugin:resources|close", detail::resources_close},
}};

constexpr bool names_are_unique() {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    for (std::size_t j = i + 1; j < kCommands.size(); ++j) {
      if (kCommands[i].name == kCommands[j].name) return false;
    }
  }
  return true;
}
static_assert(names_are_unique(), "a name in the command table twice would shadow a handler");

// The lengths of the shortest and longest names: a name outside them is
// refused without comparing any bytes.
constexpr std::size_t kShortest =
    std::ranges::min(kCommands, {}, [](const Command& c) { return c.name.size(); }).name.size();
constexpr std::size_t kLongest =
    std::ranges::max(kCommands, {}, [](const Command& c) { return c.name.size(); }).name.size();

const Command* find_command(std::string_view name) {
  if (name.starts_with("plugin:")) {
    for (const Command& c : kPluginCommands) {
      if (c.name == name) return &c;
    }
    return nullptr;
  }
  if (name.size() < kShortest || name.size() > kLongest) return nullptr;
  for (const Command& c : kCommands) {
    if (c.name.size() == name.size() && c.name == name) return &c;
  }
  return nullptr;
}

bool permitted(const CommandDeps& deps, std::string_view name) {
  if (!name.starts_with("plugin:")) return true;  // the program's own commands
  return std::find(deps.permissions.begin(), deps.permissions.end(), name) !=
         deps.permissions.end();
}

Reply to_reply(detail::Answer answer) {
  if (!answer) return Reply::error(std::move(answer).error());
  return std::move(answer).value();
}

}  // namespace

bool Commands::is_command(std::string_view name) {
  return find_command(name) != nullptr;
}

std::vector<std::string_view> Commands::names() {
  std::vector<std::string_view> out;
  for (const Command& c : kCommands)
    out.push_back(c.name);
  return out;
}

bool Commands::handle(std::string_view name, Body body, Respond respond) {
  const Command* command = find_command(name);
  if (!command) return false;
  if (!permitted(deps_, name)) {
    respond(Reply::error(failed(std::string(name) + " not allowed")));
    return true;
  }

  // The respond callback is shared so that a task dropped by a stopping pool
  // can still be answered here.
  auto answer = std::make_shared<Respond>(std::move(respond));

  if (command->at_once) {
    const Args args = Args::none(command->name);
    detail::Call call{deps_.state, deps_, args, body, answer};
    if (auto now = command->handler(call)) (*answer)(to_reply(std::move(*now)));
    return true;
  }

  CommandDeps& deps = deps_;
  auto task = [answer, command, &deps, body = std::move(body)]() mutable {
    Reply reply;
    try {
      auto args = Args::from_body(command->name, body);
      if (!args) {
        (*answer)(Reply::error(std::move(args).error()));
        return;
      }
      detail::Call call{deps.state, deps, *args, body, answer};
      auto now = command->handler(call);
      if (!now) return;  // answered later by the handler
      reply = to_reply(std::move(*now));
    } catch (...) {
      reply = Reply::error(failed("task failed: " + detail::describe(std::current_exception())));
    }
    (*answer)(std::move(reply));
  };
  if (!deps_.pool.spawn(std::move(task))) {
    (*answer)(Reply::error(failed("task failed: the runtime is shutting down")));
  }
  return true;
}

}  // namespace hollyvane::desktop
