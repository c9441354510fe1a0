// What crosses the command bridge: a call's body (JSON arguments, or raw bytes
// with request headers) and its one answer (JSON text, raw bytes, or an error
// text). The shell's transport turns these into requests and responses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hollyvane::desktop {

struct Header {
  std::string name;
  std::string value;
};

struct JsonBody {
  std::string text;  // the argument object as JSON text
};

struct RawBody {
  std::vector<std::uint8_t> bytes;
  std::vector<Header> headers;

  // The value of the first header of that name, compared without regard to
  // ASCII case.
  std::optional<std::string_view> header(std::string_view name) const;
};

using Body = std::variant<JsonBody, RawBody>;

struct Reply {
  enum class Kind { Json, Bytes, Error };

  Kind kind = Kind::Json;
  std::string text;  // JSON text, or the error text
  std::vector<std::uint8_t> bytes;

  static Reply json(std::string text) { return {Kind::Json, std::move(text), {}}; }
  static Reply null() { return json("null"); }
  static Reply raw(std::vector<std::uint8_t> bytes) { return {Kind::Bytes, {}, std::move(bytes)}; }
  static Reply error(std::string text) { return {Kind::Error, std::move(text), {}}; }

  bool ok() const { return kind != Kind::Error; }
};

// Delivers the answer of one call. Called exactly once, from any thread.
using Respond = std::function<void(Reply)>;

}  // namespace hollyvane::desktop
