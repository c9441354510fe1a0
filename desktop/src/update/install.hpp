// Replaces the running application bundle with a downloaded release. The
// archive is unpacked beside the bundle (same file system), flushed, checked
// to hold an executable at Contents/MacOS/<binary>, and swapped in by
// renames; a failed swap puts the old bundle back, so a failure never leaves
// the user without a working application.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "hollyvane/result.hpp"

namespace hollyvane::desktop::update {

// The bundle folder ("…/Hollyvane.app") of an executable inside one, when
// its path holds ".app/Contents/MacOS/".
std::optional<std::filesystem::path> bundle_of(const std::string& exe_path);

Result<void, std::string> install_bundle(const std::filesystem::path& bundle,
                                         std::span<const std::uint8_t> archive,
                                         const std::string& binary_name);

namespace testing {
enum class SwapStep {
  Exchange,  // the atomic exchange of the two folders
  MoveOld,   // without exchange: the old bundle moved aside
  MoveNew,   // without exchange: the new bundle moved in
};
// Returns an errno value to fail the step with, or 0 to let it run. Tests only.
void set_swap_hook(std::function<int(SwapStep)> hook);
}  // namespace testing

}  // namespace hollyvane::desktop::update
