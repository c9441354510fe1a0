// The floor under the app's start: a window and web view built as the app
// builds its own (the same web context settings, the same schemes registered
// secure and CORS-enabled, the same web view settings, user script and
// message handler), showing a blank page of the app's scheme that posts one
// message when its first frame is painted. It prints, as one JSON line, when
// the process started and when the page painted (ms since the Unix epoch),
// then keeps running until stdin closes, so that the caller can read its
// memory. Usage: bare_window FOLDER (website data and cache go there).
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "shell/asset_scheme.hpp"
#include "shell/bridge_script.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/main_window.hpp"
#include "shell/scheme_response.hpp"

using namespace hollyvane::desktop;

namespace {

constexpr const char* kPage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>bare</title></head><body><script>
requestAnimationFrame(() => {
  performance.mark("bare:painted");
  const at = performance.timeOrigin + performance.getEntriesByName("bare:painted")[0].startTime;
  window.webkit.messageHandlers.bare.postMessage(String(at));
});
</script></body></html>)html";

// When this process started, in ms since the Unix epoch, to the kernel's
// 10 ms tick (the same reckoning as the app's figures).
double process_started_at() {
  std::ifstream stat_file("/proc/self/stat");
  std::stringstream text;
  text << stat_file.rdbuf();
  std::string stat = text.str();
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 0; i <= 19; ++i)
    fields >> field;
  const double started_ticks = std::stod(field);
  std::ifstream uptime_file("/proc/uptime");
  double uptime = 0;
  uptime_file >> uptime;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const double now_ms = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
  return now_ms - (uptime - started_ticks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0;
}

void serve_blank(WebKitURISchemeRequest* request, gpointer) {
  SchemeResponse response;
  response.content_type = "text/html; charset=utf-8";
  response.body.assign(kPage, kPage + std::strlen(kPage));
  finish_request(request, std::move(response));
}

void serve_nothing(WebKitURISchemeRequest* request, gpointer) {
  SchemeResponse response;
  response.status = 404;
  finish_request(request, std::move(response));
}

struct Run {
  double started_at = 0;
};

void on_painted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* text = jsc_value_to_string(value);
  std::printf("{\"startedAt\":%.1f,\"paintedAt\":%s,\"pid\":%d}\n", run->started_at, text,
              static_cast<int>(getpid()));
  std::fflush(stdout);
  g_free(text);
}

gboolean on_stdin(GIOChannel*, GIOCondition, gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

GObjectPtr<WebKitWebContext> bare_context(const std::filesystem::path& folder) {
  auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(
      webkit_website_data_manager_new("base-data-directory", (folder / "data").c_str(),
                                      "base-cache-directory", (folder / "cache").c_str(), nullptr));
  auto web_context = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(manager.get()));
  WebKitWebContext* ctx = web_context.get();
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
  for (const char* scheme : {kAppScheme, std::string_view(kIpcScheme).data()}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  webkit_web_context_register_uri_scheme(ctx, kAppScheme, serve_blank, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(ctx, std::string(kIpcScheme).c_str(), serve_nothing,
                                         nullptr, nullptr);
  return web_context;
}

}  // namespace

int main(int argc, char** argv) {
  Run run{process_started_at()};
  if (!gtk_init_check(&argc, &argv) || argc < 2) {
    std::fprintf(stderr, "usage: bare_window FOLDER (with a display)\n");
    return 1;
  }
  auto web_context = bare_context(argv[1]);

  WindowConfig config;
  config.title = "bare";
  config.width = 1200;
  config.height = 800;
  config.min_width = 640;
  config.min_height = 480;
  config.center = true;
  Icon icon;
  WebViewOptions view;
  view.user_script = bridge_script(new_bridge_token());
  view.user_script_pages = {std::string(kAppOrigin) + "/*"};
  view.configure_content = [&run](WebKitUserContentManager* content) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler,
                                                                           nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "bare");
    g_signal_connect(content, "script-message-received::bare", G_CALLBACK(on_painted), &run);
  };
  view.rules.app_scheme = kAppScheme;
  auto window = MainWindow::build(web_context.get(), config, icon, view);
  if (!window) {
    std::fprintf(stderr, "bare_window: %s\n", window.error().c_str());
    return 1;
  }
  GIOChannel* in = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(in, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin, nullptr);
  g_io_channel_unref(in);
  (*window)->show_and_load(std::string(kAppOrigin) + "/index.html");
  gtk_main();
  return 0;
}
