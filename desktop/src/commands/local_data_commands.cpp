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

Result<Location, std::string> location_of(const std::optional<std::string>& id) {
  auto location = id ? Location::from_id(std::string_view(*id)) : Location::from_id(std::nullopt);
  if (!location) return Err(location.error().text());
  return std::move(location).value();
}

Answer account_open(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(auto id, args.optional_string("accountId"));
  HOLLYVANE_TRY_ASSIGN(Location location, location_of(id));
  auto opened = state.data_dir().open(location);
  std::variant<store::Store, std::string> outcome = std::string();
  if (opened) {
    outcome = std::move(opened).value();
  } else {
    std::string text = state.open_error(location, opened.error());
    std::fputs(("hollyvane: " + text + "\n").c_str(), stderr);
    outcome = std::move(text);
  }
  if (auto error = state.switch_to(location, std::move(outcome))) return Err(*error);
  return Reply::null();
}

Answer legacy_adopt(AppState& state, const Args& args) {
  HOLLYVANE_TRY_ASSIGN(std::string id, args.string("accountId"));
  HOLLYVANE_TRY_ASSIGN(Location location, location_of(id));
  state.close(Location::legacy());
  auto adopted = state.data_dir().adopt_legacy(id);
  if (!adopted) return Err(adopted.error().text());
  state.switch_to(location, std::move(adopted).value());
  return Reply::null();
}

Answer local_info(AppState& state) {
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
  if (!legacy) return Err(legacy.error().text());
  info.legacy = std::move(legacy).value();
  auto accounts = state.data_dir().accounts();
  if (!accounts) return Err(accounts.error().text());
  info.accounts = std::move(accounts).value();
  return Reply::json(store::write_json(info));
}

Answer reset_local_data(AppState& state) {
  HOLLYVANE_TRY(
      with_files(state, [](store::FileStore& files) { return null_on_success(files.reset()); }));
  return with_store(state, [](store::Store& s) { return null_on_success(s.reset()); });
}

Answer config_set(AppState& state, const Args& args) {
  if (args.is_raw()) return Err(std::string("config_set expects JSON arguments"));
  auto patch = store::ConfigPatch::from_args(args.object());
  if (!patch) return Err(patch.error().text());
  auto saved = state.config().set(*patch);
  if (!saved) return Err(saved.error().text());
  return Reply::null();
}

Answer config_get(AppState& state) {
  auto config = state.config().get();
  if (!config) return Err(config.error().text());
  return Reply::json(store::write_json(*config));
}

}  // namespace

Answer run_local_data_command(std::string_view name, AppState& state, const Args& args) {
  if (name == "remove_all_local_data") {
    state.close(std::nullopt);
    auto removed = state.data_dir().remove_all();
    if (!removed) return Err(removed.error().text());
    return Reply::null();
  }
  if (name == "legacy_discard") {
    state.close(Location::legacy());
    auto discarded = state.data_dir().discard_legacy();
    if (!discarded) return Err(discarded.error().text());
    return Reply::null();
  }
  if (name == "legacy_adopt") return legacy_adopt(state, args);
  if (name == "local_info") return local_info(state);
  if (name == "account_open") return account_open(state, args);
  if (name == "reset_local_data") return reset_local_data(state);
  if (name == "config_set") return config_set(state, args);
  if (name == "config_get") return config_get(state);
  return Err("command " + std::string(name) + " not found");
}

}  // namespace hollyvane::desktop::detail
