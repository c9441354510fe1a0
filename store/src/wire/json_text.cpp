/*
 * Turns text into JSON values and values back into text under the store's own limits. Both parse
 * functions first scan the nesting depth, then run the nlohmann parser inside a wrapper that turns
 * its exceptions into store errors; parse_json also refuses duplicate keys. The writers append
 * compact JSON and put U+FFFD in place of broken UTF-8. Small helpers word the type and field
 * errors that the record readers return.
 */
#include "wire/json_text.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "hollyvane/store/wire.hpp"
#include "hollyvane/text.hpp"

namespace hollyvane::store {

namespace {

using nlohmann::json;

// True when arrays and objects nest deeper than the limit. Runs before the
// parser so that no recursive writer ever meets a deeper value.
bool too_deep(std::string_view text) {
  // Deeper nesting needs more opening brackets than a short text holds.
  if (text.size() <= static_cast<std::size_t>(json_text::kMaxDepth)) return false;
  // Surplus closing brackets can take this below zero; the parser then rejects such a text itself.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    // Brackets inside strings do not count, so the text must be followed through quotes and
    // escapes. In "\"[" the escaped quote does not end the string, and the bracket after it is
    // ignored.
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // A depth equal to the limit still passes; one more level is refused.
      if (++depth > json_text::kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// Where a parse failed, in the store's own words: the parser's own message
// names its internals and repeats the text it read (which could be a
// secret), so only the position is kept.
std::string parse_message(std::string_view input, std::size_t byte) {
  // Checks the whole input first, so broken UTF-8 anywhere is reported in place of a position.
  if (!text::is_valid_utf8(input)) return "the text is not valid UTF-8";
  // `byte` counts from 1 and runs one past the end when the text ended early.
  const std::size_t at = std::min(byte == 0 ? 0 : byte - 1, input.size());
  const std::string_view before = input.substr(0, at);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t newline = before.rfind('\n');
  const std::size_t column = at - (newline == std::string_view::npos ? 0 : newline + 1) + 1;
  const char* what = at >= input.size() ? "unexpected end of the text" : "syntax error";
  return fmt::format("{} at line {}, column {}", what, line, column);
}

// Every parse failure as a Json error with the store's own text.
template <class Parse>
StoreResult<json> parse_with(std::string_view input, Parse&& parse) {
  // The handlers go from special to general: json::exception is the base of the other two and
  // would swallow them if it came first.
  try {
    return parse();
  } catch (const json::parse_error& e) {
    return Err(StoreError::json(parse_message(input, e.byte)));
  } catch (const json::out_of_range&) {
    return Err(StoreError::json("a number is out of range"));
  } catch (const json::exception&) {
    return Err(StoreError::json("unreadable value"));
  }
}

StoreError depth_error() {
  return StoreError::json(fmt::format("nested deeper than {} levels", json_text::kMaxDepth));
}

}  // namespace

StoreResult<json> parse_json(std::string_view text) {
  if (too_deep(text)) return Err(depth_error());
  // One set of keys for each object still open, the innermost last. So {"a":{"a":1}} passes, while
  // {"a":1,"a":2} is a duplicate.
  std::vector<std::set<std::string, std::less<>>> keys;
  std::optional<std::string> duplicate;
  json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        keys.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!keys.empty()) keys.pop_back();
        break;
      case json::parse_event_t::key:
        // Keeps the first duplicate found; later ones do not replace it.
        if (!duplicate && !keys.empty()) {
          const auto& key = parsed.get_ref<const std::string&>();
          if (!keys.back().insert(key).second) duplicate = key;
        }
        break;
      default:
        break;
    }
    // Returning true keeps the value: the callback watches the parse and filters nothing.
    return true;
  };
  auto value = parse_with(text, [&] { return json::parse(text.begin(), text.end(), check); });
  // Tested before the parse result, so a text that repeats a key and then breaks off reports the
  // duplicate, not the syntax error.
  if (duplicate) return Err(StoreError::json(fmt::format("duplicate field `{}`", *duplicate)));
  return value;
}

namespace json_text {

StoreResult<json> parse_stored(const std::string& text) {
  if (too_deep(text)) return Err(depth_error());
  return parse_with(text, [&] { return json::parse(text); });
}

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case json::value_t::number_integer:
      return fmt::format("the number {}", v.get<std::int64_t>());
    // Read as unsigned because values above the signed 64-bit maximum would not fit the case
    // above.
    case json::value_t::number_unsigned:
      return fmt::format("the number {}", v.get<std::uint64_t>());
    case json::value_t::number_float:
      return fmt::format("the number {}", v.get<double>());
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::binary:
      return "bytes";
    case json::value_t::discarded:
      break;
  }
  return "nothing";
}

StoreError invalid_type(const json& got, std::string_view expected) {
  return StoreError::json(fmt::format("expected {}, got {}", expected, describe(got)));
}

// Takes the detail and not text(), so the "invalid JSON: " prefix is not repeated inside the
// message.
StoreError field_error(std::string_view key, const StoreError& error) {
  return StoreError::json(fmt::format("field `{}`: {}", key, error.detail()));
}

}  // namespace json_text

// Escapes quotes, backslashes and control characters below 0x20. Valid multi-byte sequences are
// copied unchanged; a byte that starts none becomes U+FFFD, and the scan goes on at the very next
// byte.
void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy the longest run that needs no escaping in one go.
    std::size_t run = i;
    while (run < s.size()) {
      const unsigned char b = static_cast<unsigned char>(s[run]);
      if (b < 0x20 || b == '"' || b == '\\' || b >= 0x80) break;
      ++run;
    }
    out.append(s.substr(i, run - i));
    i = run;
    if (i >= s.size()) break;
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b >= 0x80) {
      if (auto d = text::decode_utf8(s, i)) {
        out.append(s.substr(i, d->length));
        i += d->length;
      } else {
        out.append("\xEF\xBF\xBD");
        ++i;
      }
      continue;
    }
    switch (b) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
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
      default:
        out += "\\u00";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    ++i;
  }
  out += '"';
}

// An indent of -1 gives compact output on one line. The replace handler matters: with the default
// one, dump throws on a string that is not valid UTF-8.
void append_json_text(std::string& out, const json& value) {
  out += value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string to_json_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace hollyvane::store
