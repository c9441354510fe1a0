// Hands work to the main thread, where every GTK and WebKit call must run.
#pragma once

#include <functional>

namespace hollyvane::desktop {

// Runs `fn` on the main loop's thread: at once when called there, else soon.
void run_on_main(std::function<void()> fn);

}  // namespace hollyvane::desktop
