#include "wire/json_text.hpp"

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
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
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
      if (++depth > json_text::kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// nlohmann's message without its exception prefix and without the text it
// last read (which could be part of a secret).
std::string parse_message(const json::parse_error& e) {
  std::string m = e.what();
  if (m.rfind("[json.exception.", 0) == 0) {
    if (auto close = m.find("] "); close != std::string::npos) m.erase(0, close + 2);
  }
  if (auto start = m.find("; last read: '"); start != std::string::npos) {
    auto expected = m.rfind("'; expected ");
    if (expected != std::string::npos && expected >= start + 13) {
      m.erase(start, expected + 1 - start);
    } else {
      m.erase(start);
    }
  }
  return m;
}

StoreError depth_error() {
  return StoreError::json("recursion limit exceeded");
}

}  // namespace

StoreResult<json> parse_json(std::string_view text) {
  if (too_deep(text)) return Err(depth_error());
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
        if (!duplicate && !keys.empty()) {
          const auto& key = parsed.get_ref<const std::string&>();
          if (!keys.back().insert(key).second) duplicate = key;
        }
        break;
      default:
        break;
    }
    return true;
  };
  try {
    json value = json::parse(text.begin(), text.end(), check);
    if (duplicate) return Err(StoreError::json(fmt::format("duplicate field `{}`", *duplicate)));
    return value;
  } catch (const json::parse_error& e) {
    if (duplicate) return Err(StoreError::json(fmt::format("duplicate field `{}`", *duplicate)));
    return Err(StoreError::json(parse_message(e)));
  } catch (const json::exception& e) {
    return Err(StoreError::json(e.what()));
  }
}

namespace json_text {

StoreResult<json> parse_stored(const std::string& text) {
  if (too_deep(text)) return Err(depth_error());
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    return Err(StoreError::json(parse_message(e)));
  } catch (const json::exception& e) {
    return Err(StoreError::json(e.what()));
  }
}

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return fmt::format("boolean `{}`", v.get<bool>());
    case json::value_t::number_integer:
      return fmt::format("integer `{}`", v.get<std::int64_t>());
    case json::value_t::number_unsigned:
      return fmt::format("integer `{}`", v.get<std::uint64_t>());
    case json::value_t::number_float:
      return fmt::format("floating point `{}`", v.get<double>());
    case json::value_t::string:
      return "string";
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    case json::value_t::binary:
      return "bytes";
    case json::value_t::discarded:
      break;
  }
  return "nothing";
}

StoreError invalid_type(const json& got, std::string_view expected) {
  return StoreError::json(fmt::format("invalid type: {}, expected {}", describe(got), expected));
}

}  // namespace json_text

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

void append_json_text(std::string& out, const json& value) {
  out += value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string to_json_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace hollyvane::store
