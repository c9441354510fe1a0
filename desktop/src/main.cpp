// The program's entry: builds the application context on a thread with a big
// stack, starts the toolkit, and runs the setup step once the event loop is
// ready.
#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/context.hpp"
#include "update/update_context.hpp"

using hollyvane::desktop::App;
using hollyvane::desktop::AppContext;
using hollyvane::desktop::LaunchOptions;

namespace {

constexpr std::size_t kContextStack = 8388608;  // 8 MiB

struct ContextJob {
  std::optional<AppContext> context;
  std::string error;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = hollyvane::desktop::build_context();
  } catch (const std::exception& e) {
    job->error = e.what();
  } catch (...) {
    job->error = "unknown failure";
  }
  return nullptr;
}

// The context is large straight-line code; it gets a stack of its own.
std::optional<AppContext> build_context_on_big_stack(std::string& error) {
  ContextJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    error = std::string("could not start the context thread: ") + std::strerror(rc);
    return std::nullopt;
  }
  pthread_join(thread, nullptr);
  if (!job.context) error = job.error;
  return std::move(job.context);
}

// The release feed and its key in place of the built-in ones: honoured only
// with --automation, so that only a test can point the updater elsewhere.
struct UpdaterOverride {
  std::optional<std::string> endpoint;
  std::optional<std::string> pubkey;
};

LaunchOptions parse_options(int argc, char** argv, UpdaterOverride& updater) {
  LaunchOptions options;
  const char* dev = std::getenv("HOLLYVANE_DEV");
  options.dev = dev && *dev && std::strcmp(dev, "0") != 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) {
      options.automation = true;
    } else if (std::strcmp(argv[i], "--dev") == 0) {
      options.dev = true;
    } else if (std::strcmp(argv[i], "--updater-endpoint") == 0 && i + 1 < argc) {
      updater.endpoint = argv[++i];
    } else if (std::strcmp(argv[i], "--updater-pubkey") == 0 && i + 1 < argc) {
      updater.pubkey = argv[++i];
    } else {
      std::fprintf(stderr, "hollyvane: ignoring unknown argument %s\n", argv[i]);
    }
  }
  if (!options.automation && (updater.endpoint || updater.pubkey)) {
    std::fprintf(
        stderr,
        "hollyvane: ignoring the updater's feed and key: they are for tests (--automation)\n");
    updater = {};
  }
  return options;
}

void apply(const UpdaterOverride& updater, AppContext& context) {
  if (!context.updater.is_object()) context.updater = nlohmann::json::object();
  if (updater.endpoint) context.updater["endpoints"] = nlohmann::json::array({*updater.endpoint});
  if (updater.pubkey) context.updater["pubkey"] = *updater.pubkey;
}

bool restart_requested = false;

gboolean run_setup(gpointer data) {
  auto* app = static_cast<App*>(data);
  auto done = app->setup();
  if (!done) {
    std::fprintf(stderr, "hollyvane: could not start: %s\n", done.error().c_str());
    std::exit(1);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything can move the bundle: the path the restart runs again.
  const std::optional<std::string> exe_path = hollyvane::desktop::current_exe_path();
  std::vector<std::string> arguments(argv, argv + argc);
  std::string error;
  std::optional<AppContext> context = build_context_on_big_stack(error);
  if (!context) {
    std::fprintf(stderr, "hollyvane: could not build the application context: %s\n", error.c_str());
    return 101;
  }

  g_set_prgname(context->binary_name.c_str());
  g_set_application_name(context->product_name.c_str());
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "error while running %s: the display could not be opened\n",
                 context->product_name.c_str());
    return 1;
  }
  UpdaterOverride updater;
  LaunchOptions options = parse_options(argc, argv, updater);
  apply(updater, *context);
  options.exe_path = exe_path;
  options.restart = [] {
    restart_requested = true;
    gtk_main_quit();
  };

  {
    App app(*context, options);
    g_idle_add(run_setup, &app);
    gtk_main();
  }  // the stores close and the pool finishes here, before the new process starts

  if (restart_requested && exe_path) {
    // The path recorded at start, not /proc/self/exe: after an update that
    // names the old, removed program.
    std::vector<char*> args;
    for (std::string& a : arguments)
      args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(exe_path->c_str(), args.data());
    std::fprintf(stderr, "hollyvane: could not start %s again: %s\n", exe_path->c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
