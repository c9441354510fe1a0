// The command handler: the 27 named commands through which the page reaches
// its local store, the configuration, the window background and the browser,
// and the shell-module commands ("plugin:updater|check", …) that the
// application context permits.
//
// handle() runs on the main thread and never blocks: it matches the name and
// starts the command's task on the blocking pool, except `update_context`,
// which is answered at once.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "background/background.hpp"
#include "commands/bridge.hpp"
#include "commands/resources.hpp"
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
  // Sends one JSON message to the page's channel `channel` (download
  // progress). Any thread; delivered on the main thread, in order.
  virtual void deliver(std::uint64_t channel, std::string message) = 0;
};

struct CommandDeps {
  AppState& state;
  ThreadPool& pool;
  WindowSurface& window;
  Spawner spawner = spawn_detached;  // starts the URL opener
  nlohmann::json updater = nlohmann::json::object();
  std::string version{};
  // The executable's path, recorded at start-up: the bundle an update replaces.
  std::optional<std::string> exe_path{};
  std::string binary_name = "hollyvane";
  // Shell-module commands the page may call, such as "plugin:updater|check".
  std::vector<std::string> permissions{};
  // Ends the program and starts it again from `exe_path`; none where the
  // shell cannot (tests).
  std::function<void()> restart{};
  std::shared_ptr<Resources> resources = std::make_shared<Resources>();
  // The updater's check limit and stall limit in place of 30 s (tests).
  std::optional<std::chrono::milliseconds> updater_timeout{};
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
