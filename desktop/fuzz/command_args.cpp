// Every command's argument reader, through the real handler: one byte picks
// the command, one the kind of body, the rest is the body (JSON arguments, or
// raw bytes after lines of request headers). Whatever arrives, the call is
// answered exactly once: JSON that reads, raw bytes, or a failure with a code
// and a message. The commands run against a data folder of their own, with a
// window and a URL opener that only record.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

#include <nlohmann/json.hpp>

#include "check.hpp"
#include "commands/commands.hpp"
#include "commands/state.hpp"
#include "runtime/thread_pool.hpp"

using namespace hollyvane::desktop;
namespace fuzz = hollyvane::store::fuzz;

namespace {

class NoWindow : public WindowSurface {
 public:
  void set_background(Rgb, std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);
  }
  void deliver(std::uint64_t, std::string) override {}
};

struct Rig {
  Rig() {
    char pattern[] = "/tmp/hollyvane-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    root = pattern;
    state = AppState::open(root / "data");
    CommandDeps deps{*state, pool, window, {}, nlohmann::json::object(), "0.6.0", std::nullopt};
    deps.spawner = [](const std::vector<std::string>&,
                      const std::vector<std::string>&) -> hollyvane::Result<void, std::string> {
      return {};
    };
    commands = std::make_unique<Commands>(std::move(deps));
    names = Commands::names();
  }

  std::filesystem::path root;
  NoWindow window;
  std::unique_ptr<AppState> state;
  ThreadPool pool{2};
  std::unique_ptr<Commands> commands;
  std::vector<std::string_view> names;
};

// The run's data folder, removed when the run ends (the rig itself lives on
// until then: its pool may still be finishing a call).
std::filesystem::path run_folder;

Rig& rig() {
  static Rig* r = [] {
    auto* made = new Rig();
    run_folder = made->root;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(run_folder, ec);
    });
    // Most commands want an open store: the run starts with one.
    auto opened = made->state->data_dir().open(hollyvane::store::Location::account("fuzz").value());
    if (opened) {
      made->state->switch_to(hollyvane::store::Location::account("fuzz").value(),
                             std::move(opened).value());
    }
    return made;
  }();
  return *r;
}

// Raw bytes after "name: value" lines up to an empty line.
RawBody raw_body(std::string_view text) {
  RawBody raw;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ')
      value.remove_prefix(1);
    raw.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
  }
  raw.bytes.assign(text.begin(), text.end());
  return raw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 2) return 0;
  Rig& r = rig();
  const std::string_view name = r.names[data[0] % r.names.size()];
  const std::string_view text = fuzz::text_of(data + 2, size - 2);
  Body body = data[1] & 1 ? Body(raw_body(text)) : Body(JsonBody{std::string(text)});

  auto answers = std::make_shared<std::atomic<int>>(0);
  auto promise = std::make_shared<std::promise<Reply>>();
  auto future = promise->get_future();
  const bool handled = r.commands->handle(name, std::move(body), [answers, promise](Reply reply) {
    if (answers->fetch_add(1) == 0) promise->set_value(std::move(reply));
  });
  fuzz::check(handled, "every name of the table is handled");
  fuzz::check(future.wait_for(std::chrono::seconds(30)) == std::future_status::ready,
              "the call is answered");
  const Reply reply = future.get();
  switch (reply.kind) {
    case Reply::Kind::Json:
      fuzz::check(nlohmann::json::accept(reply.text), "a JSON answer reads");
      break;
    case Reply::Kind::Bytes:
      fuzz::check(name == "files_get", "only files_get answers bytes");
      break;
    case Reply::Kind::Error:
      fuzz::check(!reply.text.empty(), "a failure says what failed");
      fuzz::check(nlohmann::json::accept(reply.error_json()), "a failure crosses as JSON");
      break;
  }
  fuzz::check(answers->load() == 1, "answered once");
  return 0;
}
