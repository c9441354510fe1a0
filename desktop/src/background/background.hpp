// The window's own background colour: what shows while the page loads and
// wherever it is transparent. The page reports its theme's background; the
// shell paints it at once and remembers it for the next start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hollyvane/result.hpp"

namespace hollyvane::desktop {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;  // always fully opaque

  bool operator==(const Rgb&) const = default;
};

// "#rrggbb" (either case), with surrounding white space allowed; else none.
std::optional<Rgb> parse_background(std::string_view text);

// The colour saved in the data directory's `window-background` file; none
// when the file is missing, unreadable, not UTF-8 or holds no colour.
std::optional<Rgb> saved_background(const std::filesystem::path& file);

// Overwrites the file with the text exactly as given (no temporary file, no
// flush). Fails with the system's error text.
Result<void, std::string> save_background(const std::filesystem::path& file, std::string_view text);

// "not a #rrggbb colour: {}".
std::string bad_colour_message(std::string_view text);

}  // namespace hollyvane::desktop
