/*
 * Gathers what the page needs to know about updating and writes it as JSON. update_context decides
 * from the configuration and path it is given, current_exe_path can supply that path from Linux's
 * /proc, and to_json writes the keys by hand to fix their order. A null endpoint means that no
 * usable key and feed are configured.
 */
#include "update/update_context.hpp"

#include <glib.h>
#include <unistd.h>

#include "hollyvane/store/wire.hpp"
#include "text/unicode.hpp"

namespace hollyvane::desktop {

UpdateContext update_context(const nlohmann::json& updater, const std::string& version,
                             const std::optional<std::string>& exe_path) {
  UpdateContext out;
  out.version = version;
  out.install =
      exe_path && exe_path->find(".app/Contents/MacOS/") != std::string::npos ? "app" : "other";
  if (updater.is_object()) {
    auto pubkey = updater.find("pubkey");
    auto endpoints = updater.find("endpoints");
    // A key of nothing but white space counts as none.
    bool has_key = pubkey != updater.end() && pubkey->is_string() &&
                   !trim_unicode_space(pubkey->get_ref<const std::string&>()).empty();
    if (has_key && endpoints != updater.end() && endpoints->is_array() && !endpoints->empty()) {
      // Later endpoints are not tried, even when the first is empty or not a string.
      const nlohmann::json& first = (*endpoints)[0];
      if (first.is_string() && !first.get_ref<const std::string&>().empty()) {
        out.endpoint = first.get<std::string>();
      }
    }
  }
  return out;
}

std::string to_json(const UpdateContext& context) {
  std::string out = "{\"endpoint\":";
  if (context.endpoint) {
    store::append_json_string(out, *context.endpoint);
  } else {
    out += "null";
  }
  out += ",\"install\":";
  store::append_json_string(out, context.install);
  out += ",\"version\":";
  store::append_json_string(out, context.version);
  return out + "}";
}

std::optional<std::string> current_exe_path() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink cuts a long path without an error, so a completely full buffer is taken as cut; up to
  // 4095 bytes pass.
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::nullopt;
  buf.resize(static_cast<std::size_t>(n));
  if (is_valid_utf8(buf)) return buf;
  // GLib returns a new string, freed below. With bytes replaced, the path may no longer open the
  // file.
  gchar* valid = g_utf8_make_valid(buf.data(), static_cast<gssize>(buf.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace hollyvane::desktop
