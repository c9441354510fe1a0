// Shared routines of the command tasks. Every task runs on the blocking pool;
// these lock the open location's store or file store around one operation and
// turn its error into the text the page sees.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "commands/args.hpp"
#include "commands/bridge.hpp"
#include "commands/commands.hpp"
#include "commands/state.hpp"
#include "hollyvane/store/error.hpp"

namespace hollyvane::desktop::detail {

using Answer = Result<Reply, std::string>;

inline std::string describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

// Runs `op(Store&)` on the open location's store under its mutex. `op`
// returns StoreResult<Reply>.
template <class Op>
Answer with_store(AppState& state, Op&& op) {
  auto opened = state.opened();
  if (!opened) return Err(std::move(opened).error());
  if (auto* text = std::get_if<std::string>(&opened->store)) return Err(*text);
  SharedStore store = std::get<SharedStore>(opened->store);
  try {
    std::lock_guard lock(store->mutex);
    store::StoreResult<Reply> result = op(store->value);
    if (!result) return Err(result.error().text());
    return std::move(result).value();
  } catch (...) {
    return Err("store task failed: " + describe(std::current_exception()));
  }
}

// Runs `op(FileStore&)` on the open location's file store under its mutex.
template <class Op>
Answer with_files(AppState& state, Op&& op) {
  auto opened = state.opened();
  if (!opened) return Err(std::move(opened).error());
  SharedFiles files = opened->files;
  try {
    std::lock_guard lock(files->mutex);
    store::StoreResult<Reply> result = op(files->value);
    if (!result) return Err(result.error().text());
    return std::move(result).value();
  } catch (...) {
    return Err("task failed: " + describe(std::current_exception()));
  }
}

// Turns a store result without a value into the JSON null answer.
inline store::StoreResult<Reply> null_on_success(store::StoreResult<void> result) {
  if (!result) return Err(std::move(result).error());
  return Reply::null();
}

// The command tasks, by area. Each runs on the blocking pool.
Answer run_store_command(std::string_view name, AppState& state, const Args& args);
Answer run_files_command(std::string_view name, AppState& state, const Args& args, Body& body);
Answer run_local_data_command(std::string_view name, AppState& state, const Args& args);
// open_url and window_background. None when the answer goes to `answer`
// later (window_background paints on the main thread first).
std::optional<Answer> run_shell_command(std::string_view name, const Args& args, AppState& state,
                                        CommandDeps& deps, const std::shared_ptr<Respond>& answer);

}  // namespace hollyvane::desktop::detail
