/*
 * Decides by scheme, host and port whether an address belongs to the application. Both decisions
 * parse the address afresh and answer false when it does not parse, so a relative or malformed
 * address is turned away. The page check is the stricter one: it first drops schemes that the
 * navigation check lets through, then defers to it.
 */
#include "nav/policy.hpp"

#include <glib.h>

#include <memory>

namespace hollyvane::desktop {

namespace {

struct UriFree {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriFree>;

UriPtr parse(std::string_view url) {
  std::string text(url);
  return UriPtr(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  // No port that was given equals -1, so an unlisted scheme keeps its explicit port in the origin.
  return -1;
}

}  // namespace

std::optional<std::string> url_origin(std::string_view url) {
  UriPtr uri = parse(url);
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  if (!host || !*host) return std::nullopt;
  std::string scheme = lower(g_uri_get_scheme(uri.get()));
  std::string origin = scheme + "://";
  std::string h = lower(host);
  // GUri gives an IPv6 literal without its brackets.
  origin += h.find(':') != std::string::npos ? "[" + h + "]" : h;
  int port = g_uri_get_port(uri.get());
  if (port >= 0 && port != default_port(scheme)) origin += ":" + std::to_string(port);
  return origin;
}

bool stays_in_app(std::string_view url, const NavRules& rules,
                  std::optional<std::string_view> extra_origin) {
  UriPtr uri = parse(url);
  if (!uri) return false;
  std::string scheme = lower(g_uri_get_scheme(uri.get()));
  if (scheme == "blob" || scheme == "data" || scheme == "about") return true;
  // The host is not looked at for the app scheme.
  if (scheme == rules.app_scheme) return true;
  const char* host = g_uri_get_host(uri.get());
  if ((scheme == "http" || scheme == "https") && rules.http_asset_host && host &&
      std::string_view(host) == *rules.http_asset_host) {
    return true;
  }
  // The comparison is exact, so extra_origin must have the form url_origin produces: lower case,
  // no default port, no trailing slash.
  if (extra_origin) {
    auto origin = url_origin(url);
    if (origin && *origin == *extra_origin) return true;
  }
  return false;
}

bool is_app_page(std::string_view url, const NavRules& rules,
                 std::optional<std::string_view> extra_origin) {
  UriPtr uri = parse(url);
  if (!uri) return false;
  std::string scheme = lower(g_uri_get_scheme(uri.get()));
  if (scheme == "blob" || scheme == "data" || scheme == "about") return false;
  return stays_in_app(url, rules, extra_origin);
}

}  // namespace hollyvane::desktop
