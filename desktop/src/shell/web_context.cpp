/*
 * Sets up the WebKit context that the web view runs in: private folders for website data, then the
 * context, then the security traits and handlers of the app's schemes. When automation hooks are
 * given, a starting session is told the application's name and version, and later asks the same
 * hooks for the view to drive. The hooks travel as a raw pointer through both signals.
 */
#include "shell/web_context.hpp"

#include <cstdio>

#include "hollyvane/store/data_dir.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/bridge_script.hpp"

namespace hollyvane::desktop {

namespace {

WebKitWebView* create_automation_view(WebKitAutomationSession*, gpointer data) {
  // Asked at call time, so the hooks may be filled in after the context is made. Without a
  // callback the session gets no view.
  auto* hooks = static_cast<AutomationHooks*>(data);
  return hooks->web_view ? hooks->web_view() : nullptr;
}

void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* hooks = static_cast<AutomationHooks*>(data);
  // Parts that don't parse stay 0: "2.5" reports 2.5.0, and "2.5.1-beta" reports 2.5.1.
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(hooks->version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, hooks->name.c_str());
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(create_automation_view), data);
}

// A failure is only printed; setting up the context goes on regardless.
void make_private(const std::filesystem::path& dir) {
  if (auto made = store::private_dir(dir); !made) {
    g_printerr("hollyvane: could not prepare %s: %s\n", dir.c_str(), made.error().text().c_str());
  }
}

}  // namespace

GObjectPtr<WebKitWebContext> make_web_context(const AppContext& context, const migrate::Dirs& dirs,
                                              BridgeTransport& bridge,
                                              AutomationHooks* automation) {
  // Website data are keyed by scheme and host: both stay fixed across
  // releases, or the page would lose its stored data.
  make_private(dirs.webview_data_dir);
  make_private(dirs.webview_cache_dir);
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", dirs.webview_data_dir.c_str(), "base-cache-directory",
      dirs.webview_cache_dir.c_str(), nullptr));
  // The context takes its own reference to the manager, so the local one may go at return.
  auto web_context = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
  WebKitWebContext* ctx = web_context.get();
  // This model gives up most caching in return for lower memory use.
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  // Secure and CORS-enabled, never local: a local scheme breaks module
  // scripts, workers and blob URLs.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
  // The scheme names are passed as C strings, so kIpcScheme must be null-terminated.
  for (const char* scheme : {kAppScheme, std::string_view(kIpcScheme).data()}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  register_asset_scheme(ctx, context);
  bridge.register_scheme(ctx);

  if (automation) {
    webkit_web_context_set_automation_allowed(ctx, TRUE);
    g_signal_connect(ctx, "automation-started", G_CALLBACK(automation_started), automation);
  }
  return web_context;
}

}  // namespace hollyvane::desktop
