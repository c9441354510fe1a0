#include "migrate/run.hpp"

#include <cstdio>

#include "hollyvane/store/copy_once.hpp"

namespace hollyvane::desktop::migrate {

namespace fs = std::filesystem;

std::vector<std::pair<fs::path, fs::path>> folder_pairs(const AppFolders& folders,
                                                        const std::string& identifier,
                                                        const std::string& legacy) {
  std::vector<fs::path> candidates = {folders.data_dir};
  // Compared component by component: "a/b" and "a//b" are one folder.
  if (folders.local_data_dir.lexically_normal() != folders.data_dir.lexically_normal()) {
    candidates.push_back(folders.local_data_dir);
  }
  candidates.push_back(folders.webview_data_dir);

  std::vector<std::pair<fs::path, fs::path>> pairs;
  if (identifier == legacy || legacy.empty()) return pairs;
  for (const fs::path& current : candidates) {
    if (current.filename() != identifier) continue;
    pairs.emplace_back(current.parent_path() / legacy, current);
  }
  return pairs;
}

Result<Dirs, std::string> run(const AppContext& context, const EnvLookup& env) {
  HOLLYVANE_TRY_ASSIGN(AppFolders folders, resolve_app_folders(context.identifier, env));
  Dirs dirs{folders.data_dir, folders.webview_data_dir, folders.webview_cache_dir};

  for (const auto& [legacy, current] :
       folder_pairs(folders, context.identifier, context.legacy_identifier)) {
    auto outcome = store::copy_dir_once(legacy, current);
    if (!outcome) {
      std::fprintf(stderr,
                   "hollyvane: could not copy %s to %s: %s. Using the old folder for now; the next "
                   "start tries again.\n",
                   legacy.c_str(), current.c_str(), outcome.error().text().c_str());
      if (current == folders.data_dir) dirs.data_dir = legacy;
      continue;
    }
    switch (outcome->kind) {
      case store::CopyOutcome::Kind::NothingToCopy:
      case store::CopyOutcome::Kind::AlreadyDone:
        break;
      case store::CopyOutcome::Kind::TargetNotEmpty:
        std::fprintf(stderr,
                     "hollyvane: not copying %s: %s already has data (both are left as they are)\n",
                     legacy.c_str(), current.c_str());
        break;
      case store::CopyOutcome::Kind::Copied: {
        const store::CopyStats& s = outcome->stats;
        std::fprintf(stderr,
                     "hollyvane: copied %s to %s (%llu files, %llu databases, %llu bytes); the old "
                     "folder is kept as a backup\n",
                     legacy.c_str(), current.c_str(), static_cast<unsigned long long>(s.files),
                     static_cast<unsigned long long>(s.databases),
                     static_cast<unsigned long long>(s.bytes));
        break;
      }
    }
  }
  return dirs;
}

}  // namespace hollyvane::desktop::migrate
