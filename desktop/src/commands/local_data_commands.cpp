// Which location is open, what local data exists, its adoption and removal,
// and the configuration file.
#include <cstdio>

#include "commands/runner.hpp"
#include "hollyvane/store/config_file.hpp"
#include "hollyvane/store/wire.hpp"

namespace hollyvane::desktop::detail {

namespace {

using store::Location;
using store::StoreResult;

Result<Location, Failure> location_of(const std::optional<std::string>& id) {
  auto location = id ? Location::from_id(std::string_view(*id)) : Location::from_id(std::nullopt);
  if (!location) return Err(invalid_args(location.error().text()));
  return std::move(location).value();
}

// A store result without a value as the answer: null, or its failure.
Answer null_or_failure(const StoreResult<void>& result) {
  if (!result) return Err(failure_of(result.error()));
  return Reply::null();
}

// Before local files change: the store read ahead at start and its bytes are
// dropped first (they would answer for files that are gone or replaced), then
// the slot is closed as `only` says. The preload's lock is never held with
// the slot's.
void let_go(AppState& state, const std::optional<Location>& only) {
  state.preload().drop();
  state.close(only);
}

}  // namespace

Outcome remove_all_local_data(Call& call) {
  let_go(call.state, std::nullopt);
  return null_or_failure(call.state.data_dir().remove_all());
}

Outcome legacy_discard(Call& call) {
  let_go(call.state, Location::legacy());
  return null_or_failure(call.state.data_dir().discard_legacy());
}

Outcome account_open(Call& call) {
  AppState& state = call.state;
  HOLLYVANE_TRY_ASSIGN(auto id, call.args.optional_string("accountId"));
  HOLLYVANE_TRY_ASSIGN(Location location, location_of(id));
  std::variant<store::Store, std::string> outcome = std::string();
  // The store the start opened ahead, if it is this one; else opened here.
  std::optional<store::Store> ahead = state.preload().take_store(location);
  const bool was_ahead = ahead.has_value();
  if (ahead) {
    outcome = std::move(*ahead);
  } else if (auto opened = state.data_dir().open(location)) {
    outcome = std::move(opened).value();
  } else {
    std::string text = state.open_error(location, opened.error());
    std::fputs(("hollyvane: " + text + "\n").c_str(), stderr);
    outcome = std::move(text);
  }
  if (auto error = state.switch_to(location, std::move(outcome))) return Err(failed(*error));
  if (auto now = state.opened(); was_ahead && now) {
    if (auto* open = std::get_if<SharedStore>(&now->store))
      state.preload().adopted(now->location, *open);
  }
  // Uploads abandoned a day or more ago hold room for nothing; a failure to
  // remove them is tried again by the next chunk written.
  (void)with_files(
      state, [](store::FileStore& files) { return null_on_success(files.remove_stale_parts()); });
  return Reply::null();
}

Outcome legacy_adopt(Call& call) {
  AppState& state = call.state;
  HOLLYVANE_TRY_ASSIGN(std::string id, call.args.string("accountId"));
  HOLLYVANE_TRY_ASSIGN(Location location, location_of(id));
  let_go(state, Location::legacy());
  auto adopted = state.data_dir().adopt_legacy(id);
  if (!adopted) return Err(failure_of(adopted.error()));
  state.switch_to(location, std::move(adopted).value());
  return Reply::null();
}

Outcome local_info(Call& call) {
  AppState& state = call.state;
  store::LocalInfo info;
  SharedStore legacy_store;
  if (auto opened = state.opened()) {
    if (opened->location.is_legacy()) {
      info.open_kind = store::OpenKind::Legacy;
      if (auto* s = std::get_if<SharedStore>(&opened->store)) legacy_store = *s;
    } else {
      info.open_kind = store::OpenKind::Account;
      info.open_account = opened->location.account_id();
    }
  }
  // The counts of an open account-less store are read through its own
  // connection, under its lock.
  StoreResult<std::optional<store::LegacyInfo>> legacy = std::optional<store::LegacyInfo>();
  if (legacy_store) {
    std::lock_guard lock(legacy_store->mutex);
    legacy = state.data_dir().legacy_info(&legacy_store->value);
  } else {
    legacy = state.data_dir().legacy_info(nullptr);
  }
  if (!legacy) return Err(failure_of(legacy.error()));
  info.legacy = std::move(legacy).value();
  auto accounts = state.data_dir().accounts();
  if (!accounts) return Err(failure_of(accounts.error()));
  info.accounts = std::move(accounts).value();
  return Reply::json(store::write_json(info));
}

Outcome reset_local_data(Call& call) {
  call.state.preload().drop();
  HOLLYVANE_TRY(with_files(call.state,
                           [](store::FileStore& files) { return null_on_success(files.reset()); }));
  return with_store(call.state, [](store::Store& s) { return null_on_success(s.reset()); });
}

Outcome config_set(Call& call) {
  if (call.args.is_raw()) return Err(invalid_args("config_set expects JSON arguments"));
  auto patch = store::ConfigPatch::from_args(call.args.object());
  if (!patch) return Err(invalid_args(patch.error().text()));
  return null_or_failure(call.state.config().set(*patch));
}

Outcome config_get(Call& call) {
  auto config = call.state.config().get();
  if (!config) return Err(failure_of(config.error()));
  return Reply::json(store::write_json(*config));
}

}  // namespace hollyvane::desktop::detail
