// A test-only seam in the data directory's file operations: a test installs a
// hook that makes a chosen step fail (to show that adoption and the one-time
// copy leave whole folders only) or stops the process before it (to show that
// the next start finishes the move). Unset, it costs one branch.
#pragma once

#include <filesystem>
#include <functional>

namespace hollyvane::store::testing {

enum class FsStep {
  WriteMarker,   // writing the marker that says an adoption is under way
  Rename,        // a move during adoption
  RenameBack,    // a move undone after a failure
  SyncDir,       // a directory flush after the moves
  VerifyOpen,    // opening the moved database to verify it
  RemoveMarker,  // removing the marker once the adoption is done or undone
  // The one-time copy of an older folder, in the order they happen:
  CopyEntry,   // before copying one entry of the source (from: the entry)
  CopyMarker,  // before writing the marker into the temporary folder
  CopyRename,  // before renaming the temporary folder to the target
  CopySync,    // before flushing the target's parent
};

// Returns an errno value to fail the step with, or 0 to let it run.
using FaultHook = std::function<int(FsStep step, const std::filesystem::path& from,
                                    const std::filesystem::path& to)>;

// Installs (or, with an empty function, removes) the hook for this process.
void set_fault_hook(FaultHook hook);

// Consulted by the data directory before each step.
int fault_for(FsStep step, const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace hollyvane::store::testing
