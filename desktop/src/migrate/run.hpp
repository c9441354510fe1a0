// The start-up step that settles which folders this run uses, before anything
// opens a file.
#pragma once

#include <filesystem>
#include <string>

#include "app/context.hpp"
#include "app/folders.hpp"
#include "hollyvane/result.hpp"

namespace hollyvane::desktop::migrate {

struct Dirs {
  std::filesystem::path data_dir;  // the data directory of this run
  std::filesystem::path webview_data_dir;
  std::filesystem::path webview_cache_dir;
};

// Fails when the application's folders cannot be resolved.
Result<Dirs, std::string> run(const AppContext& context, const EnvLookup& env = process_env);

}  // namespace hollyvane::desktop::migrate
