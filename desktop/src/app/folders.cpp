/*
 * Computes the app's folder paths from an environment lookup that the caller can replace. Each
 * base folder comes from its XDG variable when that is usable, else from a fixed place under the
 * home folder, and the identifier is then appended. Nothing is created on disk.
 */
#include "app/folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace hollyvane::desktop {

namespace fs = std::filesystem;

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

namespace {

std::optional<fs::path> home_dir(const EnvLookup& env) {
  if (auto home = env("HOME"); home && !home->empty()) return fs::path(*home);
  // An unset or empty HOME falls back to the user's passwd entry; the path is copied at once
  // because getpwuid returns shared static storage.
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
  return std::nullopt;
}

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> xdg(const EnvLookup& env, const char* name) {
  auto value = env(name);
  if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
  return fs::path(*value);
}

}  // namespace

Result<AppFolders, std::string> resolve_app_folders(std::string_view identifier,
                                                    const EnvLookup& env) {
  AppFolders out;
  out.home = home_dir(env);
  auto data_home = xdg(env, "XDG_DATA_HOME");
  if (!data_home && out.home) data_home = *out.home / ".local" / "share";
  auto cache_home = xdg(env, "XDG_CACHE_HOME");
  if (!cache_home && out.home) cache_home = *out.home / ".cache";
  // A known home fills both bases, so this fails only without one, and then a single XDG variable
  // is not enough.
  if (!data_home || !cache_home) {
    return Err(std::string("the data directory is unknown: neither XDG_DATA_HOME nor HOME is set"));
  }
  out.data_dir = *data_home / std::string(identifier);
  out.local_data_dir = out.data_dir;
  out.webview_data_dir = *data_home / "WebKit" / std::string(identifier);
  out.webview_cache_dir = *cache_home / std::string(identifier);
  return out;
}

}  // namespace hollyvane::desktop
