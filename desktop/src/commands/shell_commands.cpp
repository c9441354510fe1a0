// open_url and window_background: the browser and the window's colour.
#include "commands/runner.hpp"

namespace hollyvane::desktop::detail {

namespace {

const std::string kShuttingDown = "task failed: the runtime is shutting down";

}  // namespace

Outcome open_url(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string url, call.args.string("url"));
  if (auto valid = validate_web_address(url); !valid) return Err(invalid_args(valid.error()));
  auto opened = open_in_browser(url, call.deps.spawner);
  if (!opened) return Err(failed(opened.error()));
  return Reply::null();
}

// Paints window and web view (on the main thread), then saves the colour as
// passed (on the pool); the file is written only once the paint succeeded.
Outcome window_background(Call& call) {
  HOLLYVANE_TRY_ASSIGN(std::string text, call.args.string("color"));
  auto rgb = parse_background(text);
  if (!rgb) return Err(invalid_args(bad_colour_message(text)));

  std::filesystem::path file = call.state.background_path();
  ThreadPool& pool = call.deps.pool;
  std::shared_ptr<Respond> answer = call.answer;
  call.deps.window.set_background(
      *rgb, [answer, text, file, &pool](std::optional<std::string> error) {
        if (error) {
          (*answer)(Reply::error(failed(*error)));
          return;
        }
        bool queued = pool.spawn([answer, text, file] {
          auto saved = save_background(file, text);
          (*answer)(saved ? Reply::null() : Reply::error(failed(saved.error())));
        });
        if (!queued) (*answer)(Reply::error(failed(kShuttingDown)));
      });
  return std::nullopt;
}

}  // namespace hollyvane::desktop::detail
