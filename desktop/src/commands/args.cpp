/*
 * Parses a call's JSON once and then hands out typed values by key. The readers look a key up
 * through one shared helper and turn its null result into a missing-argument error, an empty
 * optional or a JSON null, depending on the reader. No value is converted between JSON types, so
 * the string "true" is not a boolean.
 */
#include "commands/args.hpp"

#include <fmt/format.h>

#include "hollyvane/store/wire.hpp"

namespace hollyvane::desktop {

Result<Args, Failure> Args::from_body(std::string_view command, const Body& body) {
  // The raw flag is kept so that later errors can say JSON was expected instead of blaming a key.
  if (std::holds_alternative<RawBody>(body)) return Args(command, nlohmann::json(), true);
  const std::string& text = std::get<JsonBody>(body).text;
  // Empty text counts as an empty object, so a call without arguments need not send "{}".
  if (text.empty()) return Args(command, nlohmann::json::object(), false);
  auto parsed = store::parse_json(text);
  if (!parsed) {
    return Err(invalid_args(fmt::format("command {}: the arguments are not valid JSON: {}", command,
                                        parsed.error().detail())));
  }
  // Any valid JSON is accepted here, even an array; find then sees no keys in it, and required
  // ones are reported as missing.
  return Args(command, std::move(parsed).value(), false);
}

const nlohmann::json* Args::find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(std::string(key));
  // The pointer refers into object_ and is good only while this Args lives unchanged.
  return it == object_.end() ? nullptr : &*it;
}

Failure Args::missing(std::string_view key) const {
  if (raw_) return invalid_args(fmt::format("command {} expects JSON arguments", command_));
  return invalid_args(fmt::format("command {}: missing argument `{}`", command_, key));
}

Failure Args::wrong_type(std::string_view key, std::string_view expected) const {
  return invalid_args(fmt::format("command {}: argument `{}` must be {}", command_, key, expected));
}

Failure Args::invalid(std::string_view key, std::string_view detail) const {
  return invalid_args(fmt::format("command {}: invalid argument `{}`: {}", command_, key, detail));
}

Result<std::string, Failure> Args::string(std::string_view key) const {
  const nlohmann::json* v = find(key);
  if (!v) return Err(missing(key));
  if (!v->is_string()) return Err(wrong_type(key, "a string"));
  return v->get<std::string>();
}

Result<std::optional<std::string>, Failure> Args::optional_string(std::string_view key) const {
  // Without this check a raw body would look like an absent key and pass as none.
  if (raw_) return Err(missing(key));
  const nlohmann::json* v = find(key);
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return Err(wrong_type(key, "a string or null"));
  return std::optional<std::string>(v->get<std::string>());
}

Result<bool, Failure> Args::boolean(std::string_view key) const {
  const nlohmann::json* v = find(key);
  if (!v) return Err(missing(key));
  if (!v->is_boolean()) return Err(wrong_type(key, "true or false"));
  return v->get<bool>();
}

Result<std::optional<std::uint64_t>, Failure> Args::optional_u64(std::string_view key) const {
  if (raw_) return Err(missing(key));
  const nlohmann::json* v = find(key);
  if (!v || v->is_null()) return std::optional<std::uint64_t>();
  if (v->is_number_unsigned()) return std::optional<std::uint64_t>(v->get<std::uint64_t>());
  // The JSON library stores signed and unsigned integers apart, so a non-negative value held as
  // signed is accepted here. -1 is refused, and so is 5.0, which is a floating-point value.
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) {
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(v->get<std::int64_t>()));
  }
  return Err(wrong_type(key, "an unsigned integer"));
}

// Absent and explicit null look the same to the caller, and a raw body gives null too; required
// tells these cases apart.
nlohmann::json Args::value_or_null(std::string_view key) const {
  const nlohmann::json* v = find(key);
  return v ? *v : nlohmann::json(nullptr);
}

Result<nlohmann::json, Failure> Args::required(std::string_view key) const {
  const nlohmann::json* v = find(key);
  // Only absence fails: a key that holds null is present, and its null is returned.
  if (!v) return Err(missing(key));
  return *v;
}

}  // namespace hollyvane::desktop
