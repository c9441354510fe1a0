// Small Unicode helpers over UTF-8 text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hollyvane::desktop {

// The code points of valid UTF-8 text; none when the text is not UTF-8.
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text);

bool is_valid_utf8(std::string_view text);

// The Unicode White_Space property.
bool is_unicode_space(char32_t c);

// U+0000 to U+001F and U+007F to U+009F.
bool is_control(char32_t c);

// The text without leading and trailing White_Space characters. Text that is
// not UTF-8 is trimmed of ASCII white space only.
std::string_view trim_unicode_space(std::string_view text);

// At most `max` characters of the text (whole characters; bytes that are not
// UTF-8 count one each).
std::string first_chars(std::string_view text, std::size_t max);

}  // namespace hollyvane::desktop
