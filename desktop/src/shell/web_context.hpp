// The one web context of the app: its website data (localStorage, IndexedDB)
// kept in the app's own folders, the asset and IPC schemes, and WebDriver
// automation when asked for.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "app/context.hpp"
#include "migrate/run.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/ipc_scheme.hpp"

namespace hollyvane::desktop {

struct AutomationHooks {
  std::string name;     // the application's name and version, as a session reports them
  std::string version;  // "major.minor.micro"
  // The web view a WebDriver session drives (the main window's).
  std::function<WebKitWebView*()> web_view;
};

// `context`, `ipc` and `automation` must outlive the web context. With
// `automation` set, WebDriver sessions may drive the app.
GObjectPtr<WebKitWebContext> make_web_context(const AppContext& context, const migrate::Dirs& dirs,
                                              IpcEndpoint& ipc, AutomationHooks* automation);

}  // namespace hollyvane::desktop
