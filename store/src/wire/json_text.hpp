// JSON parsing shared by the store's readers.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "hollyvane/store/error.hpp"
#include "hollyvane/store/wire.hpp"

namespace hollyvane::store::json_text {

// Deepest nesting of arrays and objects accepted; deeper values would
// overflow the recursive writers.
inline constexpr int kMaxDepth = kMaxJsonDepth;

// Parses a value stored by the store itself (meta values, cell values):
// nesting limited, duplicate keys allowed (the last one wins).
StoreResult<nlohmann::json> parse_stored(const std::string& text);

// What a value of the wrong type is, without the content of strings (which
// may be secrets): "the number 5", "a string", "an object".
std::string describe(const nlohmann::json& value);

// Json error "expected {expected}, got {what got is}".
StoreError invalid_type(const nlohmann::json& got, std::string_view expected);

// The error of one field of a record: "field `{key}`: {the error's detail}".
StoreError field_error(std::string_view key, const StoreError& error);

}  // namespace hollyvane::store::json_text
