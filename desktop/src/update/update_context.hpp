// What the page's updater needs to know from the native side: the running
// version, whether the program runs as an installed application bundle (only
// then can it replace itself), and the release feed when updates are
// configured with a signing key.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace hollyvane::desktop {

struct UpdateContext {
  std::optional<std::string> endpoint;
  std::string install;  // "app" or "other"
  std::string version;
};

// `updater` is the updater section of the application context; `exe_path`
// the running executable's path, when known.
UpdateContext update_context(const nlohmann::json& updater, const std::string& version,
                             const std::optional<std::string>& exe_path);

// {"endpoint":…,"install":…,"version":…}, keys in that order.
std::string to_json(const UpdateContext& context);

// The running executable's path (invalid UTF-8 replaced), when it can be read.
std::optional<std::string> current_exe_path();

}  // namespace hollyvane::desktop
