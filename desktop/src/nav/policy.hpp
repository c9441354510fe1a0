// Which addresses the web view may show: only the application's own pages.
// Everything else belongs in the user's browser (see browser.hpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hollyvane::desktop {

struct NavRules {
  std::string app_scheme;  // the shell's own scheme for embedded assets
  // The host under which the shell serves its assets over plain HTTP, on
  // systems where it does; none here, where the custom scheme serves them.
  std::optional<std::string> http_asset_host;
};

// The origin of a URL: scheme "://" host, and ":" port when the port is not
// the scheme's default. None when the URL has no host.
std::optional<std::string> url_origin(std::string_view url);

// Whether the web view may navigate to `url` (already normalised by the web
// view: lower-case scheme). `extra_origin` is one further origin that stays.
bool stays_in_app(std::string_view url, const NavRules& rules,
                  std::optional<std::string_view> extra_origin = std::nullopt);

// Whether `url` is one of the application's own pages, which may be granted
// what a page asks for (notifications): the app scheme, the HTTP asset host
// or `extra_origin`; never blob, data or about pages, whoever made them.
bool is_app_page(std::string_view url, const NavRules& rules,
                 std::optional<std::string_view> extra_origin = std::nullopt);

}  // namespace hollyvane::desktop
