// The start-up step that settles which folders this run uses, before anything
// opens a file. Folders that older releases kept under the legacy identifier
// are copied once to the current identifier's places (store's copy_dir_once);
// each outcome is one line on standard error. When the data folder's copy
// fails, this run uses the legacy data folder, so the user still sees their
// data; the next start tries again.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/context.hpp"
#include "app/folders.hpp"
#include "hollyvane/result.hpp"

namespace hollyvane::desktop::migrate {

struct Dirs {
  std::filesystem::path data_dir;  // the data directory of this run
  std::filesystem::path webview_data_dir;
  std::filesystem::path webview_cache_dir;
};

// (legacy folder, current folder) for each folder keyed by the identifier:
// the data folder, the local data folder when it differs, and the web view's
// data folder. None when the two identifiers are the same.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> folder_pairs(
    const AppFolders& folders, const std::string& identifier, const std::string& legacy);

// Fails when the application's folders cannot be resolved.
Result<Dirs, std::string> run(const AppContext& context, const EnvLookup& env = process_env);

}  // namespace hollyvane::desktop::migrate
