// Small text helpers shared by the store and the desktop: UTF-8 decoding and
// the Unicode white-space and control sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hollyvane::store::text {

// Decodes one UTF-8 sequence at `pos`: the code point and its length, or none
// when the bytes there are not valid UTF-8 (overlong forms and surrogates
// included).
struct Decoded {
  char32_t code_point;
  std::size_t length;
};
std::optional<Decoded> decode_utf8(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view text);

// The Unicode White_Space property: tab, line feed, vertical tab, form feed,
// carriage return, space, next line, no-break space and the other space
// separators, line and paragraph separators.
bool is_unicode_space(char32_t c);

// The text without white space at either end.
std::string_view trim_unicode_space(std::string_view text);

bool contains_unicode_space(std::string_view text);

// U+0000 to U+001F and U+007F to U+009F.
bool is_control(char32_t c);

}  // namespace hollyvane::store::text
