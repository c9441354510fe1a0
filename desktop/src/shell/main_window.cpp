/*
 * Builds the GTK window with a WebKit view inside it, then routes navigation, painting and page
 * messages. `build` must succeed before anything else is used, since the other methods rely on
 * both widgets being set. Navigations that the rules don't keep in the app, and all requests for
 * new windows, are handed to the browser. Painting through `set_background` and message delivery
 * may start on another thread and hop to the main one.
 */
#include "shell/main_window.hpp"

#include <cstdio>

#include "nav/browser.hpp"
#include "shell/downloads.hpp"
#include "shell/main_thread.hpp"

namespace hollyvane::desktop {

// The signal handlers get the raw address of the new object. Moving the returned pointer leaves
// that address valid, but the object must live as long as the view can emit signals.
Result<std::unique_ptr<MainWindow>, std::string> MainWindow::build(WebKitWebContext* web_context,
                                                                   const WindowConfig& config,
                                                                   const Icon& icon,
                                                                   const WebViewOptions& options) {
  std::unique_ptr<MainWindow> self(new MainWindow());
  // Copied because the navigation hook reads them long after `options` may be gone.
  self->rules_ = options.rules;
  self->extra_origin_ = options.extra_origin;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!window) return Err(std::string("the window could not be created"));
  self->window_ = window;
  gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  // One positive limit is enough to set the hint; the other dimension then keeps its configured
  // value, such as 0 for no minimum.
  if (config.min_width > 0 || config.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (config.center) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window), config.decorated);
  gtk_window_set_keep_above(GTK_WINDOW(window), config.always_on_top);
  // The size must match exactly at four bytes a pixel: a 32 by 32 icon needs 4096 bytes in rows of
  // 128. Otherwise the window goes without this icon. The pixbuf borrows the bytes without
  // copying, so the icon must outlive the window's use of it.
  if (icon.width > 0 && icon.rgba.size() == static_cast<size_t>(icon.width) * icon.height * 4) {
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                 icon.height, icon.width * 4, nullptr, nullptr);
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf);
    g_object_unref(pixbuf);
  }
  // Closing the window ends the program, as nothing else is on screen.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (options.configure_content) options.configure_content(content);
  if (!options.user_script.empty()) {
    // WebKit expects a null-terminated array of patterns. With no patterns a null pointer is
    // passed instead, which means every page.
    std::vector<const char*> allow;
    for (const std::string& pattern : options.user_script_pages)
      allow.push_back(pattern.c_str());
    allow.push_back(nullptr);
    WebKitUserScript* script =
        webkit_user_script_new(options.user_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                               options.user_script_pages.empty() ? nullptr : allow.data(), nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, options.developer_tools);
  // Every window request reaches the new-window hook, which sends it to the
  // browser; none is blocked before it gets there.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  GObject* view_object;
  // The policy and the automation flag can only be given while the view is constructed, hence two
  // constructor calls rather than a setter afterwards.
  if (options.default_csp) {
    view_object = G_OBJECT(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content,
        "settings", settings, "is-controlled-by-automation", options.automation,
        "default-content-security-policy", options.default_csp->c_str(), nullptr));
  } else {
    view_object = G_OBJECT(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content,
        "settings", settings, "is-controlled-by-automation", options.automation, nullptr));
  }
  // The view holds its own references to both by now.
  g_object_unref(settings);
  g_object_unref(content);
  if (!view_object) return Err(std::string("the web view could not be created"));
  self->view_ = WEBKIT_WEB_VIEW(view_object);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(self->view_));

  g_signal_connect(self->view_, "decide-policy", G_CALLBACK(on_decide_policy), self.get());
  g_signal_connect(self->view_, "create", G_CALLBACK(on_create), self.get());
  // This connects to the context, not the view, so a second window built on the same context would
  // connect the download handler twice.
  save_downloads(web_context);
  return self;
}

// Only the CSS provider is a reference owned here; GTK owns the toplevel window, and the window
// its view.
MainWindow::~MainWindow() {
  if (css_) g_object_unref(css_);
}

// Colours both layers, so the window's own background matches wherever the view doesn't cover it.
// The values 16, 32, 255 give "#1020ff" for the CSS and a blue of 1.0 for the view.
void MainWindow::paint(Rgb colour) {
  char css[64];
  std::snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", colour.r, colour.g,
                colour.b);
  // The provider is attached once and reloaded on later calls; loading replaces the earlier rule,
  // so rules don't pile up.
  if (!css_) {
    css_ = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css_),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  gtk_css_provider_load_from_data(css_, css, -1, nullptr);
  GdkRGBA rgba{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1.0};
  webkit_web_view_set_background_color(view_, &rgba);
}

void MainWindow::set_background(Rgb colour, std::function<void(std::optional<std::string>)> done) {
  // The closure may run later and uses `this`, so the window object must still exist then. `done`
  // is called on the main thread with no error.
  run_on_main([this, colour, done = std::move(done)] {
    paint(colour);
    done(std::nullopt);
  });
}

// Channel 7 with the message {"a":1} ends in deliver(7,{"a":1}). The && guard drops the message
// when the page has no bridge object yet.
void MainWindow::deliver(std::uint64_t channel, std::string message) {
  // The bridge script's channel table takes it; `message` is JSON text and
  // so a JavaScript expression as it is.
  std::string script = "window.__HOLLYVANE__&&window.__HOLLYVANE__.deliver(" +
                       std::to_string(channel) + "," + message + ")";
  run_on_main([this, script = std::move(script)] {
    // No callback is passed, so a script error is not reported back.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

void MainWindow::show_and_load(const std::string& uri) {
  gtk_widget_show_all(window_);
  webkit_web_view_load_uri(view_, uri.c_str());
}

// TRUE means the decision was made here; FALSE leaves it to WebKit, which goes on with the
// navigation.
gboolean MainWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses: the web view's default handling
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string url = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No second window is ever made: the address goes to the browser.
    webkit_policy_decision_ignore(decision);
    to_browser(url);
    return TRUE;
  }
  if (stays_in_app(url, self->rules_, self->extra_origin_)) return FALSE;
  webkit_policy_decision_ignore(decision);
  to_browser(url);
  return TRUE;
}

GtkWidget* MainWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  // window.open() arrives here without a policy decision first; links with a
  // target were already sent on (and ignored) in decide-policy.
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  to_browser(uri ? uri : "");
  // Without a widget, WebKit opens no window for the request.
  return nullptr;
}

}  // namespace hollyvane::desktop
