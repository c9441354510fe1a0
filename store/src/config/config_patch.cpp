// Turning the arguments of `config_set` into a validated change, and the
// default device name.
#include <algorithm>

#include <unistd.h>

#include <fmt/format.h>

#include "hollyvane/store/config_file.hpp"
#include "hollyvane/store/data_dir.hpp"
#include "hollyvane/store/wire.hpp"
#include "hollyvane/text.hpp"

namespace hollyvane::store {

namespace {

using nlohmann::json;
using Step = ConfigPatch::Step;
using Op = ConfigPatch::Op;

Step clear() {
  return {Op::Clear, {}};
}
Step set_to(std::string_view value) {
  return {Op::Set, std::string(value)};
}

bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 127.0.0.0/8: "127." and three more decimal numbers, each at most 255.
bool is_loopback_v4(std::string_view host) {
  if (host.substr(0, 4) != "127.") return false;
  host.remove_prefix(4);
  for (int part = 0; part < 3; ++part) {
    const std::size_t dot = host.find('.');
    const bool last = part == 2;
    // The first two numbers must be followed by a dot and the third must not. So "127.1" fails on
    // the first pass, and "127.0.0.1.example" on the third.
    if (last != (dot == std::string_view::npos)) return false;
    const std::string_view number = last ? host : host.substr(0, dot);
    // The digit and length checks come first because std::stoi throws on text that is no number or
    // is too large.
    if (!is_digits(number) || number.size() > 3 || std::stoi(std::string(number)) > 255) {
      return false;
    }
    if (!last) host.remove_prefix(dot + 1);
  }
  return true;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The one loopback rule: localhost, 127.0.0.0/8 and [::1]. `host` is the
// text after "http://" up to the first '/', perhaps with a port.
bool is_loopback_host(std::string_view host) {
  // Only digits after the last colon count as a port: "localhost:8080" becomes "localhost" and
  // "[::1]:80" becomes "[::1]". In a bare "[::1]" the last colon is followed by "1]", so nothing
  // is cut.
  if (const std::size_t colon = host.rfind(':');
      colon != std::string_view::npos && is_digits(host.substr(colon + 1))) {
    host = host.substr(0, colon);
  }
  // The whole host must match, so "localhost.example" is refused.
  return equals_ignoring_case(host, "localhost") || host == "[::1]" || is_loopback_v4(host);
}

StoreResult<Step> server_url_step(std::string_view given) {
  std::string_view url = text::trim_unicode_space(given);
  while (!url.empty() && url.back() == '/')
    url.remove_suffix(1);

  std::string_view rest;
  bool ok = false;
  if (url.substr(0, 8) == "https://") {
    rest = url.substr(8);
    ok = true;
  } else if (url.substr(0, 7) == "http://") {
    rest = url.substr(7);
    // Plain http is accepted for loopback hosts only; the scheme itself must be in lower case.
    ok = is_loopback_host(rest.substr(0, rest.find('/')));
  }
  ok = ok && !rest.empty() && !text::contains_unicode_space(rest);
  if (!ok) {
    return Err(StoreError::message(
        fmt::format("server URL must start with https:// (got {})", debug_quote(url))));
  }
  return set_to(url);
}

// Trimmed; empty clears.
Step trimmed_step(std::string_view given) {
  std::string_view value = text::trim_unicode_space(given);
  return value.empty() ? clear() : set_to(value);
}

// Keep leaves the stored value as it is, which is how a patch changes some keys and not others.
void apply_step(const Step& step, std::optional<std::string>& value) {
  switch (step.op) {
    case Op::Keep:
      break;
    case Op::Clear:
      value.reset();
      break;
    case Op::Set:
      value = step.value;
      break;
  }
}

}  // namespace

StoreResult<ConfigPatch> ConfigPatch::from_args(const json& args) {
  ConfigPatch patch;
  if (args.is_null()) return patch;
  if (!args.is_object()) return Err(StoreError::message("config_set expects an object"));

  // The member pointer says which step a key fills and, compared below, which rule its value goes
  // through.
  struct Key {
    const char* name;
    Step ConfigPatch::*step;
  };
  static constexpr Key kKeys[] = {
      {"serverUrl", &ConfigPatch::server_url},       {"token", &ConfigPatch::token},
      {"deviceName", &ConfigPatch::device_name},     {"accountId", &ConfigPatch::account_id},
      {"accountEmail", &ConfigPatch::account_email},
  };
  for (const Key& key : kKeys) {
    auto it = args.find(key.name);
    // An absent key leaves its step as the patch was constructed, while an explicit null clears
    // the value.
    if (it == args.end()) continue;
    Step& step = patch.*key.step;
    if (it->is_null()) {
      step = clear();
      continue;
    }
    if (!it->is_string()) {
      return Err(StoreError::message(fmt::format("{} must be a string or null", key.name)));
    }
    const std::string& value = it->get_ref<const std::string&>();
    if (key.step == &ConfigPatch::server_url) {
      HOLLYVANE_TRY_ASSIGN(step, server_url_step(value));
    } else if (key.step == &ConfigPatch::token) {
      // The token is stored exactly as given, without trimming; only an empty one clears it.
      step = value.empty() ? clear() : set_to(value);
    } else if (key.step == &ConfigPatch::account_id) {
      // An empty id fails the check here, so null is the only way to clear the account id.
      HOLLYVANE_TRY(check_account_id(value));
      step = set_to(value);
    } else {
      step = trimmed_step(value);
    }
  }
  return patch;
}

Stored ConfigPatch::apply(Stored stored) const {
  apply_step(server_url, stored.server_url);
  apply_step(token, stored.token);
  apply_step(device_name, stored.device_name);
  apply_step(account_id, stored.account_id);
  apply_step(account_email, stored.account_email);
  return stored;
}

std::string device_name_from_host(std::string_view host) {
  // `name` is a view into `decoded`, which therefore has to stay alive until the return.
  const std::string decoded = text::utf8_lossy(host);
  std::string_view name = text::trim_unicode_space(decoded);
  constexpr std::string_view kLocal = ".local";
  // One suffix is removed, in this exact case: "studio.local" gives "studio", and ".local" alone
  // leaves nothing and ends up as "desktop".
  if (name.size() >= kLocal.size() && name.substr(name.size() - kLocal.size()) == kLocal) {
    name.remove_suffix(kLocal.size());
  }
  return name.empty() ? "desktop" : std::string(name);
}

std::string default_device_name() {
  // The zeroed array and the size one short of it keep a terminator in place even if the host name
  // is cut off.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return device_name_from_host("");
  return device_name_from_host(host);
}

}  // namespace hollyvane::store
