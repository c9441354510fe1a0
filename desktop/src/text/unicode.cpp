#include "text/unicode.hpp"

namespace hollyvane::desktop {

namespace {

// Length of the UTF-8 sequence at `i` and its code point, or 0 when the bytes
// there are not a valid sequence.
std::size_t next_char(std::string_view s, std::size_t i, char32_t& out) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    out = c;
    return 1;
  }
  std::size_t len;
  char32_t cp;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return len;
}

}  // namespace

std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    std::size_t n = next_char(text, i, c);
    if (n == 0) return std::nullopt;
    out.push_back(c);
    i += n;
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    std::size_t n = next_char(text, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

std::string_view trim_unicode_space(std::string_view text) {
  auto chars = decode_utf8(text);
  if (!chars) {
    auto ascii = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && ascii(text.front()))
      text.remove_prefix(1);
    while (!text.empty() && ascii(text.back()))
      text.remove_suffix(1);
    return text;
  }
  // Walk by characters from the front, then by characters from the back.
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    std::size_t n = next_char(text, i, c);
    if (!is_unicode_space(c)) break;
    i += n;
    begin = i;
  }
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    char32_t c;
    std::size_t n = next_char(text, i, c);
    i += n;
    if (!is_unicode_space(c)) end = i;
  }
  return text.substr(begin, end - begin);
}

std::string first_chars(std::string_view text, std::size_t max) {
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < max) {
    char32_t c;
    std::size_t n = next_char(text, i, c);
    i += n == 0 ? 1 : n;
    ++count;
  }
  return std::string(text.substr(0, i));
}

}  // namespace hollyvane::desktop
