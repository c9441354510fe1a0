// The application's folders, following the XDG base directories:
//   data        $XDG_DATA_HOME/<identifier>         (~/.local/share/<identifier>)
//   web view    $XDG_DATA_HOME/WebKit/<identifier>  the page's localStorage, IndexedDB…
//   cache       $XDG_CACHE_HOME/<identifier>        the web view's disk cache
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hollyvane/result.hpp"

namespace hollyvane::desktop {

struct AppFolders {
  std::filesystem::path data_dir;
  std::filesystem::path local_data_dir;  // the same folder here
  std::optional<std::filesystem::path> home;
  std::filesystem::path webview_data_dir;
  std::filesystem::path webview_cache_dir;
};

// Reads an environment variable; none when unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

std::optional<std::string> process_env(const char* name);

// Fails when neither the XDG variables nor a home directory say where the
// data go.
Result<AppFolders, std::string> resolve_app_folders(std::string_view identifier,
                                                    const EnvLookup& env = process_env);

}  // namespace hollyvane::desktop
