#include "migrate/run.hpp"

namespace hollyvane::desktop::migrate {

Result<Dirs, std::string> run(const AppContext& context, const EnvLookup& env) {
  HOLLYVANE_TRY_ASSIGN(AppFolders folders, resolve_app_folders(context.identifier, env));
  return Dirs{folders.data_dir, folders.webview_data_dir, folders.webview_cache_dir};
}

}  // namespace hollyvane::desktop::migrate
