/*
 * Brings the desktop program up in two stages. The constructor only prepares what needs no toolkit
 * objects: the launch token, the bridge that checks calls against it and the page's origin, and
 * the thread pool. setup() then builds the rest in order of dependence: state, web context,
 * window, commands, and last the page load. Development mode swaps the embedded app's origin for
 * the development server's, and the bridge, the script pattern and the start address all follow
 * that choice.
 */
#include "app/app.hpp"

#include <algorithm>
#include <thread>

#include "assets/assets.hpp"
#include "background/background.hpp"
#include "migrate/run.hpp"
#include "nav/policy.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/bridge_script.hpp"
#include "shell/main_thread.hpp"
#include "update/update_context.hpp"

namespace hollyvane::desktop {

namespace {
// The restart command runs on the pool; the toolkit is left on its own thread.
std::function<void()> restart_on_main(std::function<void()> restart) {
  // An empty callback stays empty; wrapped, it would look callable to whoever tests it.
  if (!restart) return {};
  return [restart = std::move(restart)] { run_on_main(restart); };
}

// hardware_concurrency() may return 0 when the count is unknown, which becomes 4 threads; 32 cores
// give 16.
std::size_t pool_size() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 4, 16);
}
}  // namespace

// Members are initialised in the order the class declares them, so context_, options_ and token_
// are ready when page_origin() and the bridge guard use them. The context is held by reference and
// must outlive the App. The web_view hook looks up window_ at each call, and gives null until
// setup has made the window.
App::App(const AppContext& context, LaunchOptions options)
    : context_(context),
      options_(options),
      token_(new_bridge_token()),
      bridge_(BridgeGuard(page_origin(), token_)),
      pool_(pool_size()) {
  automation_.name = context.product_name;
  automation_.version = context.version;
  automation_.web_view = [this]() -> WebKitWebView* {
    return window_ ? window_->web_view() : nullptr;
  };
}

std::string App::page_origin() const {
  if (options_.dev) return url_origin(context_.dev_url).value_or(context_.dev_url);
  return kAppOrigin;
}

// A window url of "index.html" gets a leading slash before it is joined to the origin; an empty
// one becomes "/".
std::string App::start_uri(const WindowConfig& window) const {
  if (options_.dev) return context_.dev_url;
  std::string path = window.url;
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  return std::string(kAppOrigin) + path;
}

Result<void, std::string> App::setup() {
  HOLLYVANE_TRY_ASSIGN(migrate::Dirs dirs, migrate::run(context_));
  state_ = AppState::open(dirs.data_dir);
  // The replica is read while GTK and WebKit start; the page's first calls take it.
  state_->preload().begin();
  // The task keeps a bare pointer to the state, which relies on pool_ being destroyed before
  // state_.
  pool_.spawn([state = state_.get()] { state->preload().run(state->data_dir(), state->config()); });

  auto config = std::find_if(context_.windows.begin(), context_.windows.end(),
                             [](const WindowConfig& w) { return w.label == "main"; });
  if (config == context_.windows.end())
    return Err(context_.config_file_name + " has no main window");

  web_context_ =
      make_web_context(context_, dirs, bridge_, options_.automation ? &automation_ : nullptr);

  WebViewOptions view;
  view.automation = options_.automation;
  view.developer_tools = options_.dev;
  if (options_.dev) {
    view.default_csp = csp_header(context_.dev_csp);
    view.extra_origin = page_origin();
  }
  view.user_script = bridge_script(token_);
  // Patterns match hosts without ports; the bridge still checks the whole
  // origin of every call.
  std::string origin = page_origin();
  if (auto colon = origin.rfind(':');
      colon != std::string::npos && colon > origin.find("://") + 2) {
    origin.erase(colon);
  }
  view.user_script_pages = {origin + "/*"};
  view.configure_content = [this](WebKitUserContentManager* content) {
    bridge_.register_messages(content);
  };
  view.rules.app_scheme = kAppScheme;
  HOLLYVANE_TRY_ASSIGN(window_,
                       MainWindow::build(web_context_.get(), *config, context_.window_icon, view));

  // The theme's colour from the last run, so the first frame has it.
  if (auto colour = saved_background(state_->background_path())) window_->paint(*colour);

  commands_ = std::make_unique<Commands>(CommandDeps{.state = *state_,
                                                     .pool = pool_,
                                                     .window = *window_,
                                                     .spawner = spawn_detached,
                                                     .updater = context_.updater,
                                                     .version = context_.version,
                                                     .exe_path = options_.exe_path,
                                                     .binary_name = context_.binary_name,
                                                     .permissions = context_.permissions,
                                                     .restart = restart_on_main(options_.restart)});
  // Attached before the page loads, so that its first calls find the command handler.
  bridge_.attach(commands_.get(), window_->web_view());

  window_->show_and_load(start_uri(*config));
  return {};
}

}  // namespace hollyvane::desktop
