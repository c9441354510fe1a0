// Where a download from the web view is saved: the Downloads folder, under
// the suggested name made safe, never over an existing file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hollyvane::desktop {

// The suggested name reduced to a plain file name: its base name only,
// without control characters or leading dots; "download" when nothing is left.
std::string safe_download_name(std::string_view suggested);

// The first free path in `folder` for `name`: the name itself, else
// "stem (2).ext", "stem (3).ext", …; `exists` tells whether a path is taken.
std::string free_download_path(const std::string& folder, const std::string& name,
                               const std::function<bool(const std::string&)>& exists);

}  // namespace hollyvane::desktop
