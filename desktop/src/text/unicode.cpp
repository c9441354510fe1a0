/*
 * Decodes, trims and shortens UTF-8 text by whole characters, leaving the character rules to the
 * store's text library. Both trimming and shortening step through the text with `next_char`, whose
 * 0 marks an invalid sequence.
 */
#include "text/unicode.hpp"

#include "hollyvane/text.hpp"

namespace hollyvane::desktop {

namespace utf8 = hollyvane::store::text;

namespace {

// Length of the UTF-8 sequence at `i` and its code point, or 0 when the bytes
// there are not a valid sequence.
std::size_t next_char(std::string_view s, std::size_t i, char32_t& out) {
  auto d = utf8::decode_utf8(s, i);
  if (!d) return 0;
  out = d->code_point;
  return d->length;
}

}  // namespace

std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  // The byte count is an upper limit, as a code point takes at least one byte.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = next_char(text, i, c);
    if (n == 0) return std::nullopt;
    out.push_back(c);
    i += n;
  }
  return out;
}

bool is_valid_utf8(std::string_view text) {
  return utf8::is_valid_utf8(text);
}

bool is_unicode_space(char32_t c) {
  return utf8::is_unicode_space(c);
}

bool is_control(char32_t c) {
  return utf8::is_control(c);
}

std::string_view trim_unicode_space(std::string_view text) {
  // Only the validity matters here: in valid text `next_char` never returns 0, so the loops below
  // always advance.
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
    char32_t c = 0;
    std::size_t n = next_char(text, i, c);
    if (!is_unicode_space(c)) break;
    i += n;
    begin = i;
  }
  // `end` moves past each character that isn't a space. For " a b ", `begin` is 1 and `end` goes
  // to 2, then 4, giving "a b". Text of spaces alone leaves both at its end, so the result is
  // empty.
  std::size_t end = begin;
  for (std::size_t i = begin; i < text.size();) {
    char32_t c = 0;
    std::size_t n = next_char(text, i, c);
    i += n;
    if (!is_unicode_space(c)) end = i;
  }
  return text.substr(begin, end - begin);
}

std::string first_chars(std::string_view text, std::size_t max) {
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < max) {
    char32_t c = 0;
    std::size_t n = next_char(text, i, c);
    // Two characters of "héy" take three bytes, as é has two. An invalid byte advances by one.
    i += n == 0 ? 1 : n;
    ++count;
  }
  return std::string(text.substr(0, i));
}

}  // namespace hollyvane::desktop
