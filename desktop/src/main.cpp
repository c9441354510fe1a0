// The program's entry: builds the application context on a thread with a big
// stack, starts the toolkit, and runs the setup step once the event loop is
// ready.
#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/context.hpp"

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

LaunchOptions parse_options(int argc, char** argv) {
  LaunchOptions options;
  const char* dev = std::getenv("HOLLYVANE_DEV");
  options.dev = dev && *dev && std::strcmp(dev, "0") != 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) {
      options.automation = true;
    } else if (std::strcmp(argv[i], "--dev") == 0) {
      options.dev = true;
    } else {
      std::fprintf(stderr, "hollyvane: ignoring unknown argument %s\n", argv[i]);
    }
  }
  return options;
}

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
  LaunchOptions options = parse_options(argc, argv);

  App app(*context, options);
  g_idle_add(run_setup, &app);
  gtk_main();
  return 0;
}
