// Drives the command handler without a window: a temporary data directory, a
// real blocking pool, a window surface that records colours, and an opener
// that records what it would have started.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/commands.hpp"
#include "commands/state.hpp"
#include "runtime/thread_pool.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop::testing {

class RecordingWindow : public WindowSurface {
 public:
  void set_background(Rgb colour, std::function<void(std::optional<std::string>)> done) override {
    {
      std::lock_guard lock(mutex);
      colours.push_back(colour);
    }
    done(fail_with);
  }
  void deliver(std::uint64_t channel, std::string message) override {
    std::lock_guard lock(mutex);
    delivered.emplace_back(channel, std::move(message));
  }

  std::mutex mutex;
  std::vector<Rgb> colours;
  std::vector<std::pair<std::uint64_t, std::string>> delivered;
  std::optional<std::string> fail_with;
};

struct Spawned {
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

class CommandHarness {
 public:
  CommandHarness() : CommandHarness(std::make_unique<testkit::TempDir>()) {}
  // `tune` changes the dependencies before the handler is made.
  explicit CommandHarness(const std::function<void(CommandDeps&)>& tune)
      : CommandHarness(std::make_unique<testkit::TempDir>(), tune) {}
  explicit CommandHarness(std::unique_ptr<testkit::TempDir> dir,
                          const std::function<void(CommandDeps&)>& tune = {})
      : dir_(std::move(dir)), state_(AppState::open(dir_->path() / "data")), pool_(4) {
    CommandDeps deps{*state_, pool_, window};
    deps.spawner = [this](const std::vector<std::string>& argv,
                          const std::vector<std::string>& env) -> Result<void, std::string> {
      std::lock_guard lock(spawn_mutex);
      spawned.push_back({argv, env});
      if (spawn_error) return Err(*spawn_error);
      return {};
    };
    deps.updater =
        nlohmann::json{{"endpoints", {"https://example.test/latest.json"}}, {"pubkey", "a2V5"}};
    deps.version = "0.6.0";
    deps.exe_path = "/usr/bin/hollyvane";
    if (tune) tune(deps);
    commands_ = std::make_unique<Commands>(std::move(deps));
  }

  std::filesystem::path data_dir() const { return dir_->path() / "data"; }
  AppState& state() { return *state_; }
  Commands& commands() { return *commands_; }

  // Starts a command and returns its future answer; none when not handled.
  std::optional<std::future<Reply>> start(std::string_view name, Body body) {
    auto promise = std::make_shared<std::promise<Reply>>();
    auto future = promise->get_future();
    bool handled = commands_->handle(
        name, std::move(body), [promise](Reply reply) { promise->set_value(std::move(reply)); });
    if (!handled) return std::nullopt;
    return future;
  }

  // Runs a command to its answer. A name the table lacks gives the shell's
  // unknown_command answer.
  Reply call(std::string_view name, Body body) {
    auto future = start(name, std::move(body));
    if (!future) return unknown_command(name);
    if (future->wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      return Reply::error(failed("timed out"));
    }
    return future->get();
  }
  Reply call(std::string_view name, const nlohmann::json& args = nlohmann::json::object()) {
    return call(name, Body(JsonBody{args.dump()}));
  }
  Reply raw(std::string_view name, std::vector<std::uint8_t> bytes, std::vector<Header> headers) {
    return call(name, Body(RawBody{std::move(bytes), std::move(headers)}));
  }

  RecordingWindow window;
  std::mutex spawn_mutex;
  std::vector<Spawned> spawned;
  std::optional<std::string> spawn_error;

 private:
  std::unique_ptr<testkit::TempDir> dir_;
  std::unique_ptr<AppState> state_;
  std::unique_ptr<Commands> commands_;
  ThreadPool pool_;  // last: joined first, while the rest still exists
};

// The JSON of a successful answer; fails the test otherwise.
inline nlohmann::json json_of(const Reply& reply) {
  if (reply.kind != Reply::Kind::Json) {
    ADD_FAILURE() << "expected JSON, got " << (reply.ok() ? "bytes" : "error: " + reply.text);
    return nullptr;
  }
  return nlohmann::json::parse(reply.text);
}

// The message of a failed answer; fails the test otherwise.
inline std::string error_of(const Reply& reply) {
  if (reply.ok()) {
    ADD_FAILURE() << "expected an error, got " << reply.text;
    return "";
  }
  return reply.text;
}

// The code of a failed answer, as it crosses the bridge ("not_found", …).
inline std::string code_of(const Reply& reply) {
  if (reply.ok()) {
    ADD_FAILURE() << "expected an error, got " << reply.text;
    return "";
  }
  return std::string(code_name(reply.code));
}

}  // namespace hollyvane::desktop::testing
