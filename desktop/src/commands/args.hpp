// Reads a command's arguments from the JSON argument object. A missing
// required argument or a value of the wrong JSON type fails before any work,
// as an invalid_args failure whose text names the command and the key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/bridge.hpp"
#include "hollyvane/result.hpp"

namespace hollyvane::desktop {

class Args {
 public:
  // The arguments of a call. A raw body gives arguments without keys.
  static Result<Args, Failure> from_body(std::string_view command, const Body& body);
  // No arguments: for a command that reads none.
  static Args none(std::string_view command) {
    return Args(command, nlohmann::json::object(), false);
  }

  Result<std::string, Failure> string(std::string_view key) const;
  // Absent or null: none.
  Result<std::optional<std::string>, Failure> optional_string(std::string_view key) const;
  Result<bool, Failure> boolean(std::string_view key) const;
  // Absent or null: none; otherwise a JSON integer from 0 to 2^64 - 1.
  Result<std::optional<std::uint64_t>, Failure> optional_u64(std::string_view key) const;
  // Any JSON value; absent gives null.
  nlohmann::json value_or_null(std::string_view key) const;
  // The value under a required key, of any JSON type.
  Result<nlohmann::json, Failure> required(std::string_view key) const;

  // The argument error for a key whose value a reader refused.
  Failure invalid(std::string_view key, std::string_view detail) const;

  bool is_raw() const { return raw_; }
  const nlohmann::json& object() const { return object_; }

 private:
  Args(std::string_view command, nlohmann::json object, bool raw)
      : command_(command), object_(std::move(object)), raw_(raw) {}

  const nlohmann::json* find(std::string_view key) const;
  Failure missing(std::string_view key) const;
  Failure wrong_type(std::string_view key, std::string_view expected) const;

  std::string command_;
  nlohmann::json object_;
  bool raw_ = false;
};

}  // namespace hollyvane::desktop
