// The command handler: the 27 named commands through which the page reaches
// its local store, the configuration, the window background and the browser.
//
// handle() runs on the main thread and never blocks: it matches the name and
// starts the command's task on the blocking pool, except `update_context`,
// which is answered at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "background/background.hpp"
#include "commands/bridge.hpp"
#include "commands/state.hpp"
#include "nav/browser.hpp"
#include "runtime/thread_pool.hpp"

namespace hollyvane::desktop {

// The main window as the commands see it.
class WindowSurface {
 public:
  virtual ~WindowSurface() = default;
  // Sets the background colour of the window, then of its web view. `done`
  // gets the toolkit's error text, or none; it may be called on any thread.
  virtual void set_background(Rgb colour,
                              std::function<void(std::optional<std::string> error)> done) = 0;
};

struct CommandDeps {
  AppState& state;
  ThreadPool& pool;
  WindowSurface& window;
  Spawner spawner = spawn_detached;  // starts the URL opener
  nlohmann::json updater = nlohmann::json::object();
  std::string version;
  std::optional<std::string> exe_path;
};

class Commands {
 public:
  explicit Commands(CommandDeps deps) : deps_(std::move(deps)) {}

  // Whether `name` is a command of the table (matched exactly).
  static bool is_command(std::string_view name);
  // Every name of the table, in its order.
  static std::vector<std::string_view> names();

  // Starts the named command; `respond` gets its one answer. False when the
  // name is not in the table: nothing is started and `respond` is not called.
  bool handle(std::string_view name, Body body, Respond respond);

 private:
  CommandDeps deps_;
};

}  // namespace hollyvane::desktop
