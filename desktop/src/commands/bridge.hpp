// What crosses the command bridge: a call's body (JSON arguments, or raw bytes
// with request headers) and its one answer (JSON text, raw bytes, or a
// failure). The shell's transport turns these into requests and responses.
//
// A failure crosses as one compact JSON object, {"code":…,"message":…}: the
// page decides by the code and shows the message; it never compares message
// texts.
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

// What the page can tell apart about a failed call.
enum class ErrorCode {
  NotFound,        // "not_found": the file or data the call names does not exist
  InvalidArgs,     // "invalid_args": refused before any work: arguments that are not
                   // JSON, missing, of the wrong JSON type, or a value that does not
                   // read (a record, base64, a colour, an address, an account id, a
                   // configuration value, a chunk header)
  UnknownCommand,  // "unknown_command": no command has that name
  Failed,          // "failed": the work failed or the store refused it, nothing is
                   // open, or a task failed
};

// The code as it crosses the bridge: "not_found", "invalid_args", …
std::string_view code_name(ErrorCode code);

struct Failure {
  ErrorCode code = ErrorCode::Failed;
  std::string message;  // the display text

  bool operator==(const Failure&) const = default;
};

inline Failure failed(std::string message) {
  return {ErrorCode::Failed, std::move(message)};
}
inline Failure invalid_args(std::string message) {
  return {ErrorCode::InvalidArgs, std::move(message)};
}

struct Reply {
  enum class Kind { Json, Bytes, Error };

  Kind kind = Kind::Json;
  std::string text;  // JSON text, or the failure's message
  std::vector<std::uint8_t> bytes;
  ErrorCode code = ErrorCode::Failed;  // of a failure

  static Reply json(std::string text) { return {Kind::Json, std::move(text), {}}; }
  static Reply null() { return json("null"); }
  static Reply raw(std::vector<std::uint8_t> bytes) { return {Kind::Bytes, {}, std::move(bytes)}; }
  static Reply error(Failure failure) {
    return {Kind::Error, std::move(failure.message), {}, failure.code};
  }

  bool ok() const { return kind != Kind::Error; }

  // A failure as it crosses the bridge: {"code":"not_found","message":"not found"}.
  std::string error_json() const;
};

// The answer to a name no command has: "command {name} not found".
Reply unknown_command(std::string_view name);

// Delivers the answer of one call. Called exactly once, from any thread.
using Respond = std::function<void(Reply)>;

}  // namespace hollyvane::desktop
