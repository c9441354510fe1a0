// open_url and window_background: the browser and the window's colour.
#include "commands/runner.hpp"

namespace hollyvane::desktop::detail {

namespace {

const std::string kShuttingDown = "task failed: the runtime is shutting down";

Answer open_url(const Args& args, const CommandDeps& deps) {
  HOLLYVANE_TRY_ASSIGN(std::string url, args.string("url"));
  auto opened = open_in_browser(url, deps.spawner);
  if (!opened) return Err(opened.error());
  return Reply::null();
}

// Paints window and web view (on the main thread), then saves the colour as
// passed (on the pool); the file is written only once the paint succeeded.
std::optional<Answer> window_background(const Args& args, AppState& state, CommandDeps& deps,
                                        const std::shared_ptr<Respond>& answer) {
  auto color = args.string("color");
  if (!color) return Answer(Err(color.error()));
  auto rgb = parse_background(*color);
  if (!rgb) return Answer(Err(bad_colour_message(*color)));

  std::string text = *color;
  std::filesystem::path file = state.background_path();
  ThreadPool& pool = deps.pool;
  deps.window.set_background(*rgb, [answer, text, file, &pool](std::optional<std::string> error) {
    if (error) {
      (*answer)(Reply::error(*error));
      return;
    }
    bool queued = pool.spawn([answer, text, file] {
      auto saved = save_background(file, text);
      (*answer)(saved ? Reply::null() : Reply::error(saved.error()));
    });
    if (!queued) (*answer)(Reply::error(kShuttingDown));
  });
  return std::nullopt;
}

}  // namespace

std::optional<Answer> run_shell_command(std::string_view name, const Args& args, AppState& state,
                                        CommandDeps& deps, const std::shared_ptr<Respond>& answer) {
  if (name == "open_url") return open_url(args, deps);
  if (name == "window_background") return window_background(args, state, deps, answer);
  return Answer(Err("command " + std::string(name) + " not found"));
}

}  // namespace hollyvane::desktop::detail
