// The one main window and its web view, with the navigation hooks that keep
// the web view on the app's own pages.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/context.hpp"
#include "background/background.hpp"
#include "commands/commands.hpp"
#include "hollyvane/result.hpp"
#include "nav/policy.hpp"

namespace hollyvane::desktop {

struct WebViewOptions {
  bool automation = false;  // the web view is driven by a WebDriver session
  bool developer_tools = false;
  // A policy applied to every page as if sent as a header (development mode,
  // where the pages come from the development server).
  std::optional<std::string> default_csp;
  std::string user_script;                     // injected at document start, top frame only
  std::vector<std::string> user_script_pages;  // URL patterns the script is injected into
  // Called with the web view's content manager before the web view exists.
  std::function<void(WebKitUserContentManager*)> configure_content;
  NavRules rules;
  std::optional<std::string> extra_origin;  // one more origin that stays in the web view
};

class MainWindow : public WindowSurface {
 public:
  // Builds the window and its web view from the window configuration.
  static Result<std::unique_ptr<MainWindow>, std::string> build(WebKitWebContext* web_context,
                                                                const WindowConfig& config,
                                                                const Icon& icon,
                                                                const WebViewOptions& options);
  ~MainWindow() override;

  WebKitWebView* web_view() const { return view_; }
  GtkWindow* window() const { return GTK_WINDOW(window_); }

  // Paints window and web view in the colour. Main thread only.
  void paint(Rgb colour);
  // WindowSurface: paints on the main thread, then reports.
  void set_background(Rgb colour, std::function<void(std::optional<std::string>)> done) override;
  // WindowSurface: hands the message to the page's channel on the main thread.
  void deliver(std::uint64_t channel, std::string message) override;

  void show_and_load(const std::string& uri);

 private:
  MainWindow() = default;

  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer self);

  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkCssProvider* css_ = nullptr;
  NavRules rules_;
  std::optional<std::string> extra_origin_;
};

}  // namespace hollyvane::desktop
