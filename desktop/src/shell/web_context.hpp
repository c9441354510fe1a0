// The one web context of the app: its website data (localStorage, IndexedDB)
// kept in the app's own folders, the asset and IPC schemes, and WebDriver
// automation when asked for.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "app/context.hpp"
#include "migrate/run.hpp"
#include "shell/bridge_transport.hpp"
#include "shell/gobject_ptr.hpp"

namespace hollyvane::desktop {

struct AutomationHooks {
  std::string name;     // the application's name and version, as a session reports them
  std::string version;  // "major.minor.micro"
  // The web view a WebDriver session drives (the main window's).
  std::function<WebKitWebView*()> web_view;
};

// `context`, `bridge` and `automation` must outlive the web context. With
// `automation` set, WebDriver sessions may drive the app.
GObjectPtr<WebKitWebContext> make_web_context(const AppContext& context, const migrate::Dirs& dirs,
                                              BridgeTransport& bridge, AutomationHooks* automation);

}  // namespace hollyvane::desktop
