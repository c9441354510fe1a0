/*
 * Gives bridge types their shared behaviour: finding a request header and writing failures in the
 * form the page reads. An error reply keeps its code and message apart until error_json joins
 * them.
 */
#include "commands/bridge.hpp"

#include "hollyvane/store/wire.hpp"

namespace hollyvane::desktop {

namespace {
bool same_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only A to Z are folded, by hand, so the locale has no effect.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

std::optional<std::string_view> RawBody::header(std::string_view name) const {
  for (const Header& h : headers) {
    // The view points into this body's header and must not outlive it.
    if (same_ascii_ci(h.name, name)) return std::string_view(h.value);
  }
  return std::nullopt;
}

std::string_view code_name(ErrorCode code) {
  switch (code) {
    case ErrorCode::NotFound:
      return "not_found";
    case ErrorCode::InvalidArgs:
      return "invalid_args";
    case ErrorCode::UnknownCommand:
      return "unknown_command";
    case ErrorCode::Failed:
      break;
  }
  // Failed lands here, as would a value outside the enum.
  return "failed";
}

std::string Reply::error_json() const {
  std::string out = "{\"code\":\"";
  out += code_name(code);
  out += "\",\"message\":";
  // The message is free text and needs JSON escaping; the code names are fixed plain words.
  store::append_json_string(out, text);
  out += '}';
  return out;
}

Reply unknown_command(std::string_view name) {
  return Reply::error({ErrorCode::UnknownCommand, "command " + std::string(name) + " not found"});
}

}  // namespace hollyvane::desktop
