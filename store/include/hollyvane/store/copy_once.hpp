// The one-time copy of a folder that an older release kept under another
// application identifier. The copy is made exactly once, never over existing
// data, and is never visible half-made under the final name: it is filled in
// a temporary folder beside the target, marked, flushed and renamed into
// place. SQLite databases are copied through the online backup interface, so
// a database still written by an old process is copied consistently. The
// source folder is only read.
//
// Safe to run from several processes at once: each fills its own temporary
// folder, and the loser of the final rename reports AlreadyDone.
#pragma once

#include <cstdint>
#include <filesystem>

#include "hollyvane/store/error.hpp"

namespace hollyvane::store {

struct CopyStats {
  std::uint64_t files = 0;      // files and symbolic links copied as they are
  std::uint64_t databases = 0;  // databases copied through the backup interface
  std::uint64_t bytes = 0;      // bytes written, database files included
};

struct CopyOutcome {
  enum class Kind {
    NothingToCopy,   // the source is missing, not a folder, or empty
    AlreadyDone,     // the target carries the marker
    TargetNotEmpty,  // the target has entries but no marker
    Copied,
  };
  Kind kind = Kind::NothingToCopy;
  CopyStats stats;  // of a copy
};

// The marker a finished copy leaves in its target.
inline constexpr const char* kMigratedMarker = ".migrated.json";

// Copies the folder `from` to `to` once (see above). Fails with the store
// error of the step that failed; a temporary folder it made is removed again.
StoreResult<CopyOutcome> copy_dir_once(const std::filesystem::path& from,
                                       const std::filesystem::path& to);

}  // namespace hollyvane::store
