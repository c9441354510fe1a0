// The shell's own URL scheme (host "localhost"): serves the embedded web app,
// each file decoded on request and sent with its content type and the page's
// content security policy.
#pragma once

#include <webkit2/webkit2.h>

#include "app/context.hpp"

namespace hollyvane::desktop {

inline constexpr const char* kAppScheme = "hollyvane";
inline constexpr const char* kAppOrigin = "hollyvane://localhost";

// Registers the scheme on the context. `context` must outlive the web context.
void register_asset_scheme(WebKitWebContext* web_context, const AppContext& context);

}  // namespace hollyvane::desktop
