// What every command handler shares: the call as a handler sees it, and the
// routines that lock the open location's store or file store around one
// operation and turn its error into the failure the page sees. Every handler
// but update_context runs on the blocking pool.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "commands/args.hpp"
#include "commands/bridge.hpp"
#include "commands/commands.hpp"
#include "commands/state.hpp"
#include "hollyvane/store/error.hpp"

namespace hollyvane::desktop::detail {

using Answer = Result<Reply, Failure>;

// One call, as its handler sees it.
struct Call {
  AppState& state;
  CommandDeps& deps;
  const Args& args;
  Body& body;
  // The call's answer, for a handler that answers later (window_background
  // paints on the main thread first).
  std::shared_ptr<Respond> answer;
};

// The answer, or none when the handler answers later through `call.answer`.
using Outcome = std::optional<Answer>;
using Handler = Outcome (*)(Call& call);

// A failed task in the runtime's own words; the exception's text goes to
// standard error only, since it is another library's wording.
std::string describe(const std::exception_ptr& failure);

// The failure the page sees for a store error: not_found for a NotFound
// error, failed for any other, with the error's display text.
Failure failure_of(const store::StoreError& error);

// Runs `op(Store&)` on the open location's store under its mutex. `op`
// returns StoreResult<Reply>.
template <class Op>
Answer with_store(AppState& state, Op&& op) {
  auto opened = state.opened();
  if (!opened) return Err(failed(std::move(opened).error()));
  if (auto* text = std::get_if<std::string>(&opened->store)) return Err(failed(*text));
  SharedStore store = std::get<SharedStore>(opened->store);
  try {
    std::lock_guard lock(store->mutex);
    store::StoreResult<Reply> result = op(store->value);
    if (!result) return Err(failure_of(result.error()));
    return std::move(result).value();
  } catch (...) {
    return Err(failed("store task failed: " + describe(std::current_exception())));
  }
}

// Runs `op(FileStore&)` on the open location's file store under its mutex.
template <class Op>
Answer with_files(AppState& state, Op&& op) {
  auto opened = state.opened();
  if (!opened) return Err(failed(std::move(opened).error()));
  SharedFiles files = opened->files;
  try {
    std::lock_guard lock(files->mutex);
    store::StoreResult<Reply> result = op(files->value);
    if (!result) return Err(failure_of(result.error()));
    return std::move(result).value();
  } catch (...) {
    return Err(failed("task failed: " + describe(std::current_exception())));
  }
}

// Turns a store result without a value into the JSON null answer.
inline store::StoreResult<Reply> null_on_success(store::StoreResult<void> result) {
  if (!result) return Err(std::move(result).error());
  return Reply::null();
}

// The handlers, by area; the command table in commands.cpp names them.
// shell_commands.cpp
Outcome open_url(Call& call);
Outcome window_background(Call& call);
// local_data_commands.cpp
Outcome remove_all_local_data(Call& call);
Outcome legacy_discard(Call& call);
Outcome legacy_adopt(Call& call);
Outcome local_info(Call& call);
Outcome account_open(Call& call);
Outcome reset_local_data(Call& call);
Outcome config_set(Call& call);
Outcome config_get(Call& call);
// files_commands.cpp
Outcome files_delete(Call& call);
Outcome files_set_pending(Call& call);
Outcome files_list(Call& call);
Outcome files_stat(Call& call);
Outcome files_get(Call& call);
Outcome files_put(Call& call);
// store_commands.cpp
Outcome docs_delete(Call& call);
Outcome docs_put(Call& call);
Outcome docs_get_state(Call& call);
Outcome docs_list(Call& call);
Outcome store_set_meta(Call& call);
Outcome store_get_meta(Call& call);
Outcome store_mark_all_dirty(Call& call);
Outcome store_mark_clean(Call& call);
Outcome store_put_cells(Call& call);
Outcome store_all_cells(Call& call);
// commands.cpp, answered at once on the main thread
Outcome update_context(Call& call);
// plugin_commands.cpp: the shell-module commands
Outcome updater_check(Call& call);
Outcome updater_download(Call& call);
Outcome updater_install(Call& call);
Outcome updater_download_and_install(Call& call);
Outcome process_restart(Call& call);
Outcome resources_close(Call& call);

}  // namespace hollyvane::desktop::detail
