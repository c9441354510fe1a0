/*
 * Moves the callable to the heap and gives it to GLib's default main context, which runs it once
 * and then frees it through `destroy`.
 */
#include "shell/main_thread.hpp"

#include <glib.h>

namespace hollyvane::desktop {

namespace {
gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}
void destroy(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}
}  // namespace

void run_on_main(std::function<void()> fn) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once,
                             new std::function<void()>(std::move(fn)), destroy);
}

}  // namespace hollyvane::desktop
