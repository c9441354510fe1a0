// Release versions as the feed and the application write them: semantic
// versions ("0.6.0", "1.2.3-beta.2", "v1.0.0"), compared by precedence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hollyvane::desktop::update {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // dot-separated pre-release identifiers

  // Negative, zero or positive as this sorts before, with or after `other`;
  // build metadata is ignored.
  int compare(const Version& other) const;
};

// None when the text is not a semantic version.
std::optional<Version> parse_version(std::string_view text);

}  // namespace hollyvane::desktop::update
