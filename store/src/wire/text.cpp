/*
 * Decodes UTF-8 by hand and builds validation, repair, whitespace handling and debug quoting on
 * that one decoder. decode_utf8 reads a single character and returns its code point and length, or
 * nothing when the bytes are ill-formed. The callers step forward by that length, and each decides
 * what a broken byte means: stop, replace, skip or print it as hex.
 */
#include "hollyvane/text.hpp"

#include <cstring>

#include <fmt/format.h>

#include "hollyvane/store/wire.hpp"

namespace hollyvane::store::text {

// `pos` must be below s.size(), because the first byte is read without a check.
std::optional<Decoded> decode_utf8(std::string_view s, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t len;
  char32_t cp;
  char32_t min;
  // The lead byte gives the length, and `min` is the smallest code point that needs that length.
  // Stray continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up match no case.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (pos + len > s.size()) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits. E2 82 AC goes 2, then 130, then 8364, which is U+20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms (C0 80 would give 0, below 0x80), values past the Unicode range, and
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, len};
}

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  // Plain ASCII, eight bytes at a time.
  for (std::uint64_t word; i + 8 <= s.size(); i += 8) {
    // memcpy allows any alignment. The mask tests the top bit of all eight bytes at once, so byte
    // order plays no part.
    std::memcpy(&word, s.data() + i, 8);
    // `i` stays at the start of this word, and the loop below goes through it byte by byte.
    if (word & 0x8080808080808080ull) break;
  }
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    auto d = decode_utf8(s, i);
    if (!d) return false;
    i += d->length;
  }
  return true;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (auto d = decode_utf8(s, i)) {
      out.append(s.substr(i, d->length));
      i += d->length;
    } else {
      // One replacement per byte, not per sequence: a cut-off E2 82 at the end gives two. The
      // output can therefore grow beyond the reserved size.
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

bool is_unicode_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Returns a view into `s`, so the caller's text must stay alive. Trimming stops at an ill-formed
// byte on either side.
std::string_view trim_unicode_space(std::string_view s) {
  // Leading: decode forwards.
  std::size_t start = 0;
  while (start < s.size()) {
    auto d = decode_utf8(s, start);
    if (!d || !is_unicode_space(d->code_point)) break;
    start += d->length;
  }
  // Trailing: step back to the start of the last sequence each time.
  std::size_t end = s.size();
  while (end > start) {
    std::size_t begin = end - 1;
    // Passes over at most three continuation bytes, the most a valid sequence has.
    while (begin > start && (static_cast<unsigned char>(s[begin]) & 0xC0) == 0x80 &&
           end - begin < 4) {
      --begin;
    }
    auto d = decode_utf8(s, begin);
    // The decoded length must reach `end` exactly. In a space followed by a stray 0x80 the space
    // decodes with length 1, one short, so nothing is trimmed.
    if (!d || begin + d->length != end || !is_unicode_space(d->code_point)) break;
    end = begin;
  }
  return s.substr(start, end - start);
}

bool is_control(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

bool contains_unicode_space(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto d = decode_utf8(s, i);
    if (!d) {
      // Broken bytes do not count as space; the search goes on after them.
      ++i;
      continue;
    }
    if (is_unicode_space(d->code_point)) return true;
    i += d->length;
  }
  return false;
}

}  // namespace hollyvane::store::text

namespace hollyvane::store {

std::string debug_quote(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    auto d = text::decode_utf8(s, i);
    if (!d) {
      fmt::format_to(std::back_inserter(out), "\\x{:02x}", static_cast<unsigned char>(s[i]));
      ++i;
      continue;
    }
    const char32_t c = d->code_point;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        // Control characters (C0, DEL, C1) and the invisible line separators.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
          // The outer brace pairs print literal braces; the inner pair takes the hex value.
          fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          out.append(s.substr(i, d->length));
        }
    }
    i += d->length;
  }
  out += '"';
  return out;
}

}  // namespace hollyvane::store
