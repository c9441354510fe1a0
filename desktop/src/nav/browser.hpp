// Hands addresses to the system's URL opener (`xdg-open`), which starts the
// user's browser or mail program. The web view itself shows only the app.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hollyvane/result.hpp"

namespace hollyvane::desktop {

// Checks an address for the browser: at most 8192 bytes, no white space or
// control character, an absolute URL that is http(s) with a host or mailto
// with a path. Fails with "not a web address".
Result<void, std::string> validate_web_address(std::string_view url);

// A mailto: address with only the fields a mail link is for: `to`, `cc`,
// `bcc`, `subject` and `body` (names compared after percent-decoding, without
// regard to ASCII case). Every other field goes, `attach` and its kind above
// all: a link must never make the mail program attach a file of this
// computer. The fragment goes too. Any other address is returned unchanged.
std::string mail_fields_only(std::string_view url);

// The opener's environment ("NAME=value" entries). Unchanged unless APPDIR is
// set, for a program run from a packaged image: then the image's own
// variables are removed and its folders taken out of path-like lists.
std::vector<std::string> opener_environment(const std::vector<std::string>& environment);

// Starts a program with its standard streams on /dev/null and returns without
// waiting for it; fails with the system's error text.
using Spawner = std::function<Result<void, std::string>(const std::vector<std::string>& argv,
                                                        const std::vector<std::string>& env)>;

// The real spawner: posix_spawnp, then a detached thread that reaps the child.
Result<void, std::string> spawn_detached(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& env);

// This process's environment as "NAME=value" entries.
std::vector<std::string> current_environment();

// Validates the address and opens it with `xdg-open` (a mail link with only
// its mail fields). Errors: "not a web address", "couldn't open the browser:
// {}".
Result<void, std::string> open_in_browser(std::string_view url,
                                          const Spawner& spawn = spawn_detached);

// open_in_browser for the navigation hooks: a failure becomes one line on
// standard error, "hollyvane: not opening {}: {}" (the address cut to 200
// characters).
void to_browser(std::string_view url, const Spawner& spawn = spawn_detached);

}  // namespace hollyvane::desktop
