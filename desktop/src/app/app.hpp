// The running application: the blocking pool, the command state and handler,
// the web context and the main window, made by the setup step once the event
// loop runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/context.hpp"
#include "commands/commands.hpp"
#include "commands/state.hpp"
#include "hollyvane/result.hpp"
#include "runtime/thread_pool.hpp"
#include "shell/bridge_transport.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/main_window.hpp"
#include "shell/web_context.hpp"

namespace hollyvane::desktop {

struct LaunchOptions {
  bool automation = false;  // let a WebDriver session drive the app (tests)
  bool dev = false;         // load the development server instead of the embedded app
  // The executable's path when the program started: an update swaps the
  // folder it lies in, and the restart runs it again from there.
  std::optional<std::string> exe_path;
  // Called on the main thread to end the program and start it again.
  std::function<void()> restart;
};

class App {
 public:
  App(const AppContext& context, LaunchOptions options);

  // The setup step: settles the folders, creates the command state, builds
  // the main window with its web view, paints the saved background, installs
  // the navigation hooks and loads the page. An error ends the program.
  Result<void, std::string> setup();

  // The main window, once setup has made it.
  MainWindow* main_window() const { return window_.get(); }

 private:
  // The origin whose page may call the commands.
  std::string page_origin() const;
  std::string start_uri(const WindowConfig& window) const;

  const AppContext& context_;
  LaunchOptions options_;
  std::unique_ptr<AppState> state_;
  std::string token_;  // this launch's bridge token: never logged or shown
  BridgeTransport bridge_;
  AutomationHooks automation_;
  GObjectPtr<WebKitWebContext> web_context_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Commands> commands_;
  // Last, so that it goes first: its queued tasks still find everything above.
  ThreadPool pool_;
};

}  // namespace hollyvane::desktop
