/*
 * Keeps one process-wide hook behind a mutex and asks it about each step; the hook runs with the
 * mutex held, so it must not call back into either function.
 */
#include "accounts/fault_hook.hpp"

#include <mutex>

namespace hollyvane::store::testing {

namespace {
std::mutex mutex;
FaultHook installed;
}  // namespace

void set_fault_hook(FaultHook hook) {
  std::lock_guard lock(mutex);
  installed = std::move(hook);
}

int fault_for(FsStep step, const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard lock(mutex);
  return installed ? installed(step, from, to) : 0;
}

}  // namespace hollyvane::store::testing
