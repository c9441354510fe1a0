// copy_dir_once: the order of its steps is what keeps a half-made copy from
// ever appearing under the final name. The marker goes in before the rename,
// so a target folder that exists under its name is always whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

#include "accounts/fault_hook.hpp"
#include "fs/durable.hpp"
#include "migrate/copy_steps.hpp"

namespace hollyvane::store {

namespace stdfs = std::filesystem;

namespace copy {

namespace {

StoreError io_at(const stdfs::path& path, int errno_value) {
  return fs::with_path(path, StoreError::io_errno(errno_value));
}

std::uint64_t seconds_now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A clock set before 1970 gives 0 instead of wrapping to a huge unsigned number.
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

}  // namespace

StoreResult<bool> has_entries(const stdfs::path& dir) {
  std::error_code ec;
  stdfs::directory_iterator it(dir, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return false;
    return Err(fs::with_path(dir, StoreError::io(ec)));
  }
  return it != stdfs::directory_iterator();
}

std::string temp_prefix(const std::string& name) {
  return "." + name + ".migrating-";
}

// For "data" and process 4242 this gives ".data.migrating-4242". The shared prefix lets
// remove_leftovers find copies begun under other process ids.
std::string temp_name(const std::string& name, pid_t pid) {
  return temp_prefix(name) + std::to_string(pid);
}

void remove_leftovers(const stdfs::path& parent, const std::string& name) {
  const std::string prefix = temp_prefix(name);
  std::error_code ec;
  stdfs::directory_iterator it(parent, ec);
  if (ec) return;
  // Paths are collected first because removing entries during the walk could affect what the
  // iterator still returns. If increment fails, the iterator becomes the end and the loop stops
  // with what it has.
  std::vector<stdfs::path> found;
  for (; it != stdfs::directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().starts_with(prefix)) found.push_back(it->path());
  }
  for (const stdfs::path& leftover : found) {
    std::error_code removed;
    stdfs::remove_all(leftover, removed);
    if (removed) {
      std::fprintf(stderr, "hollyvane: could not remove the unfinished copy %s: %s\n",
                   leftover.c_str(), removed.message().c_str());
    }
  }
}

std::string marker_text(const CopyStats& stats, std::uint64_t copied_at, const stdfs::path& from) {
  // An object's keys are kept sorted, which is the order the marker wants.
  nlohmann::json marker = {{"bytes", stats.bytes},
                           {"copiedAt", copied_at},
                           {"databases", stats.databases},
                           {"files", stats.files},
                           {"from", from.string()}};
  // A path may hold bytes that aren't valid UTF-8. The replace handler substitutes them, where the
  // default one would throw.
  return marker.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace copy

namespace {

using copy::io_at;

// Steps 8.1 to 8.4: the temporary folder filled, marked and flushed.
StoreResult<void> fill_temp(const stdfs::path& from, const stdfs::path& temp, CopyStats& stats) {
  // mkdir fails if the folder exists, so a copy never mixes with older content. The mode 0700
  // stays after the rename, since copy_tree sets permissions only on the entries inside.
  if (::mkdir(temp.c_str(), 0700) != 0) return Err(io_at(temp, errno));
  HOLLYVANE_TRY(copy::copy_tree(from, temp, stats));
  // The copied data must be on disk before the marker is written, or a crash could leave a marker
  // beside incomplete files.
  HOLLYVANE_TRY(copy::flush_tree(temp));
  const stdfs::path marker = temp / kMigratedMarker;
  // A nonzero fault is handled as the errno of a failed step, taking the same error path as a real
  // failure.
  if (int fault = testing::fault_for(testing::FsStep::CopyMarker, marker, marker)) {
    return Err(io_at(marker, fault));
  }
  const std::string text = copy::marker_text(stats, copy::seconds_now(), from);
  // Not exclusive: copy_tree may have brought a file of this name from the source, and it is
  // overwritten here.
  if (auto written = fs::write_file_synced(marker, text, 0666, false); !written) {
    return Err(fs::with_path(marker, std::move(written).error()));
  }
  // The marker's entry in the folder.
  if (auto synced = fs::sync_dir(temp); !synced) {
    return Err(fs::with_path(temp, std::move(synced).error()));
  }
  return {};
}

// Errors are dropped so that the caller can still report the failure that led to the cleanup.
void remove_quietly(const stdfs::path& path) {
  std::error_code ignored;
  stdfs::remove_all(path, ignored);
}

}  // namespace

StoreResult<CopyOutcome> copy_dir_once(const stdfs::path& from, const stdfs::path& to) {
  using Kind = CopyOutcome::Kind;
  // Tested before the source, so a finished copy is recognised even after the source has been
  // removed.
  if (fs::is_regular(to / kMigratedMarker)) return CopyOutcome{Kind::AlreadyDone, {}};

  struct stat st;
  if (::stat(from.c_str(), &st) != 0) {
    // ENOTDIR means that a parent in the path is a file, so the source can't exist either.
    if (errno == ENOENT || errno == ENOTDIR) return CopyOutcome{Kind::NothingToCopy, {}};
    return Err(io_at(from, errno));
  }
  if (!S_ISDIR(st.st_mode)) return CopyOutcome{Kind::NothingToCopy, {}};
  HOLLYVANE_TRY_ASSIGN(bool source_has_entries, copy::has_entries(from));
  if (!source_has_entries) return CopyOutcome{Kind::NothingToCopy, {}};

  // A failed stat passes here: has_entries below treats a missing target as empty and reports
  // other errors.
  if (::stat(to.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    return Err(StoreError::message(to.string() + " is not a folder"));
  }
  HOLLYVANE_TRY_ASSIGN(bool target_has_entries, copy::has_entries(to));
  if (target_has_entries) return CopyOutcome{Kind::TargetNotEmpty, {}};

  const stdfs::path parent = to.parent_path();
  const std::string name = to.filename().string();
  // A bare "data" has no parent path, and "/x/data/" has an empty last name; both are refused
  // because the temporary folder's path needs the two parts.
  if (parent.empty() || name.empty()) {
    return Err(StoreError::message("can't copy into " + to.string()));
  }
  std::error_code ec;
  stdfs::create_directories(parent, ec);
  if (ec) return Err(fs::with_path(parent, StoreError::io(ec)));

  // This must come before fill_temp: a leftover from an earlier process with the same id would
  // make its mkdir fail.
  copy::remove_leftovers(parent, name);

  // The temporary folder sits beside the target, normally on the same file system, because rename
  // can't move a folder to another one.
  const stdfs::path temp = parent / copy::temp_name(name, ::getpid());
  CopyStats stats;
  if (auto filled = fill_temp(from, temp, stats); !filled) {
    remove_quietly(temp);
    return Err(std::move(filled).error());
  }

  // An empty target folder is replaced; rename refuses a non-empty one.
  ::rmdir(to.c_str());
  int fault = testing::fault_for(testing::FsStep::CopyRename, temp, to);
  // An injected fault skips the rename itself, leaving the temporary folder to be removed below.
  if (fault != 0 || ::rename(temp.c_str(), to.c_str()) != 0) {
    // Saved first, because the cleanup and the marker check make system calls that can overwrite
    // errno.
    const int error = fault != 0 ? fault : errno;
    remove_quietly(temp);
    // Another process may have finished the same copy first.
    if (fs::is_regular(to / kMigratedMarker)) return CopyOutcome{Kind::AlreadyDone, {}};
    return Err(io_at(to, error));
  }

  // The copy now stands under its final name, so an error from here on is returned without
  // removing anything.
  if (int synced = testing::fault_for(testing::FsStep::CopySync, parent, parent)) {
    return Err(io_at(parent, synced));
  }
  // The rename changed the parent folder's entries, so the parent is what has to be flushed for
  // the new name to survive a crash.
  if (auto synced = fs::sync_dir(parent); !synced) {
    return Err(fs::with_path(parent, std::move(synced).error()));
  }
  return CopyOutcome{Kind::Copied, stats};
}

}  // namespace hollyvane::store
