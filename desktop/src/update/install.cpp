/*
 * Puts a new application folder in the place of the installed one. The archive goes into a hidden
 * folder beside the bundle, is checked for a single application folder with a program in it, and
 * then trades places with the bundle: by one exchange, or else by two renames with a way back.
 * Until the swap starts the bundle's contents are untouched, so an error there just needs the
 * staging folder removed. The signature is checked by the updater's install before the bytes get
 * here.
 */
#include "update/install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "hollyvane/store/fs.hpp"
#include "update/unpack.hpp"

namespace hollyvane::desktop::update {

namespace fs = std::filesystem;

namespace {

std::mutex hook_mutex;
std::function<int(testing::SwapStep)> swap_hook;

// The hook runs with hook_mutex held, so it must not call set_swap_hook: the mutex is not
// recursive. Without a hook the result is 0 and the step runs.
int fault(testing::SwapStep step) {
  std::lock_guard lock(hook_mutex);
  return swap_hook ? swap_hook(step) : 0;
}

std::string failed(const std::string& what, int error) {
  return "could not install the update: " + what + ": " + std::generic_category().message(error);
}

// Gives 0 or an errno value. An injected error returns before the rename, so the disk stays as it
// was.
int rename_step(testing::SwapStep step, const fs::path& from, const fs::path& to) {
  if (int injected = fault(step)) return injected;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The error_code overload keeps a failed cleanup from throwing in place of the error the caller is
// about to return.
void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// The single "<name>.app" folder the archive holds, with its executable.
Result<fs::path, std::string> unpacked_bundle(const fs::path& staging, const std::string& binary) {
  std::optional<fs::path> found;
  for (const auto& entry : fs::directory_iterator(staging)) {
    // A second entry of whatever kind fails the check. is_directory follows links, hence the
    // separate test for a symlink.
    if (found || entry.path().extension() != ".app" || !entry.is_directory() ||
        entry.is_symlink()) {
      return Err(std::string("the update archive does not hold one application folder"));
    }
    found = entry.path();
  }
  if (!found) return Err(std::string("the update archive is empty"));
  struct stat st;
  const fs::path exe = *found / "Contents" / "MacOS" / binary;
  // lstat refuses a symlink in the program's place; 0100 is the owner's execute bit.
  if (::lstat(exe.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0100) == 0) {
    return Err("the update archive has no program at Contents/MacOS/" + binary);
  }
  return *found;
}

}  // namespace

namespace testing {
void set_swap_hook(std::function<int(SwapStep)> hook) {
  std::lock_guard lock(hook_mutex);
  swap_hook = std::move(hook);
}
}  // namespace testing

std::optional<fs::path> bundle_of(const std::string& exe_path) {
  constexpr std::string_view kMarker = ".app/Contents/MacOS/";
  auto at = exe_path.rfind(kMarker);
  if (at == std::string::npos) return std::nullopt;
  // The 4 keeps ".app": in "/opt/X.app/Contents/MacOS/x" the marker is at 6, and the first 10
  // characters are "/opt/X.app".
  return fs::path(exe_path.substr(0, at + 4));
}

Result<void, std::string> install_bundle(const fs::path& bundle,
                                         std::span<const std::uint8_t> archive,
                                         const std::string& binary_name) {
  const fs::path parent = bundle.parent_path();
  const std::string name = bundle.filename().string();
  const std::string prefix = "." + name + ".update-";
  // Leftovers of an install that was cut short.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    // Must run before the mkdir below, which would fail on a folder left by an earlier process
    // with the same id.
    if (entry.path().filename().string().starts_with(prefix)) remove_quietly(entry.path());
  }
  const fs::path staging = parent / (prefix + std::to_string(::getpid()));
  if (::mkdir(staging.c_str(), 0700) != 0) return Err(failed(staging.string(), errno));

  auto unpacked = unpack_tar_gz(archive, staging);
  if (!unpacked) {
    remove_quietly(staging);
    return Err(unpacked.error());
  }
  auto fresh = unpacked_bundle(staging, binary_name);
  if (!fresh) {
    remove_quietly(staging);
    return Err(fresh.error());
  }
  // The new folder takes the installed one's permission bits.
  struct stat st;
  if (::stat(bundle.c_str(), &st) == 0) ::chmod(fresh->c_str(), st.st_mode & 07777);

  // One atomic exchange where the file system has it: no moment without a bundle.
  int error = fault(testing::SwapStep::Exchange);
  if (error == 0 &&
      ::renameat2(AT_FDCWD, fresh->c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) != 0) {
    error = errno;
  }
  // An exchange error of whatever cause leads here, not just a file system without support for it.
  if (error != 0) {
    // Inside staging, the old bundle goes away with the final cleanup.
    const fs::path old = staging / ("old-" + name);
    if (int moved = rename_step(testing::SwapStep::MoveOld, bundle, old)) {
      remove_quietly(staging);
      return Err(failed(bundle.string(), moved));
    }
    if (int moved = rename_step(testing::SwapStep::MoveNew, *fresh, bundle)) {
      // If the old bundle can't be put back, staging is kept, since it holds that bundle. The
      // error returned is still that of the failed move.
      if (::rename(old.c_str(), bundle.c_str()) != 0) {
        std::fprintf(stderr, "hollyvane: could not put back %s from %s: %s\n", bundle.c_str(),
                     old.c_str(), std::generic_category().message(errno).c_str());
        return Err(failed(bundle.string(), moved));
      }
      remove_quietly(staging);
      return Err(failed(bundle.string(), moved));
    }
  }
  // The swap has already happened, so a failed flush is logged and the install still counts as
  // done.
  if (auto synced = store::fs::sync_dir(parent); !synced) {
    std::fprintf(stderr, "hollyvane: could not flush %s: %s\n", parent.c_str(),
                 synced.error().text().c_str());
  }
  // The staging folder now holds the old bundle.
  remove_quietly(staging);
  return {};
}

}  // namespace hollyvane::desktop::update
