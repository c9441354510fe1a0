/*
 * Reads a gzipped tar from memory and recreates its entries below one folder, stopping at the
 * first it can't accept. An entry's name is turned into a relative path, its parent folders are
 * made level by level, and then the entry itself is written. The set of made folders is shared by
 * the entries: it saves repeated mkdir calls and later lists the folders to flush. Packed folder
 * modes wait until the last entry is out, since a folder without write permission would block the
 * files that belong in it.
 */
#include "update/unpack.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>

#include "hollyvane/store/fs.hpp"

namespace hollyvane::desktop::update {

namespace fs = std::filesystem;
namespace sfs = store::fs;

namespace {

// Lets the unique_ptr free the reader on the many early returns.
struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

std::string unsafe(const std::string& name) {
  return "the update archive has an entry outside its folder: " + name;
}

std::string system_error(const fs::path& path, int error) {
  return "could not unpack the update: " + path.string() + ": " +
         std::generic_category().message(error);
}

// The entry's path relative to the folder, or none when it would leave it.
std::optional<fs::path> inside(const std::string& name) {
  // "./a//b/" becomes "a/b", while "a/../b" is refused although it would end up inside.
  if (name.empty() || name[0] == '/') return std::nullopt;
  fs::path relative;
  for (const auto& part : fs::path(name)) {
    if (part == "..") return std::nullopt;
    if (part == "." || part.empty()) continue;
    relative /= part;
  }
  // A name such as "./" means the folder itself. The caller skips it for a folder entry and
  // refuses it for a file or link.
  if (relative.empty()) return fs::path(".");
  return relative;
}

// A link's target, relative to the link's folder, stays inside.
bool link_stays_inside(const fs::path& link, const std::string& target) {
  if (target.empty() || target[0] == '/') return false;
  // Walks the target by name, one level up for "..". For a link "a/b/c", the target "../../x" goes
  // from "a/b" to "a", to the root and to "x", and passes; one more ".." finds the path empty and
  // fails. The disk isn't consulted, so the target may come later in the archive.
  fs::path resolved = link.parent_path();
  for (const auto& part : fs::path(target)) {
    if (part == "." || part.empty()) continue;
    if (part == "..") {
      if (resolved.empty()) return false;
      resolved = resolved.parent_path();
    } else {
      resolved /= part;
    }
  }
  return true;
}

// An existing folder is accepted, but not a symlink, because lstat doesn't follow it. So an entry
// "link/x" can't be written through a symlink "link" unpacked before it.
Result<void, std::string> make_dirs(const fs::path& root, const fs::path& relative,
                                    std::set<fs::path>& made) {
  fs::path at = root;
  for (const auto& part : relative) {
    at /= part;
    if (made.count(at)) continue;
    if (::mkdir(at.c_str(), 0755) != 0) {
      struct stat st;
      if (errno != EEXIST || ::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return Err(system_error(at, errno == EEXIST ? ENOTDIR : errno));
      }
    }
    made.insert(at);
  }
  return {};
}

Result<void, std::string> write_entry(archive* a, const fs::path& path, unsigned mode,
                                      std::uint64_t& total, const UnpackLimits& limits) {
  // O_EXCL makes a repeated name fail instead of writing into what is already there, which might
  // be a hard link to another entry.
  auto opened = sfs::open_file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
  if (!opened) return Err(system_error(path, EEXIST));
  sfs::Fd fd = std::move(opened).value();
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    int rc = archive_read_data_block(a, &block, &size, &offset);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK)
      return Err("the update archive is damaged: " +
                 std::string(archive_error_string(a) ? archive_error_string(a) : "unreadable"));
    // total runs on across the files of the archive and is tested before the block is written.
    total += size;
    if (total > limits.max_bytes) return Err(std::string("the update archive unpacks too large"));
    // Blocks come with their own offset, as a sparse file has gaps between them; seeking leaves
    // those gaps as holes.
    if (::lseek(fd.get(), offset, SEEK_SET) < 0) return Err(system_error(path, errno));
    auto written =
        sfs::write_all(fd.get(), std::span(static_cast<const std::uint8_t*>(block), size));
    if (!written) return Err(system_error(path, EIO));
  }
  // Permission bits as packed, less set-id and sticky bits.
  if (::fchmod(fd.get(), mode & 0777) != 0) return Err(system_error(path, errno));
  if (auto synced = sfs::sync_data(fd.get()); !synced) return Err(system_error(path, EIO));
  // Closed by hand so that an error at this point is reported.
  if (auto closed = fd.close(); !closed) return Err(system_error(path, EIO));
  return {};
}

}  // namespace

Result<void, std::string> unpack_tar_gz(std::span<const std::uint8_t> bytes, const fs::path& into,
                                        const UnpackLimits& limits) {
  std::unique_ptr<archive, ArchiveDeleter> a(archive_read_new());
  archive_read_support_filter_gzip(a.get());
  archive_read_support_format_tar(a.get());
  if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return Err(std::string("the update archive is not a .tar.gz"));
  }
  // Starts with the target folder, so that it is flushed with the others.
  std::set<fs::path> made{into};
  std::vector<std::pair<fs::path, unsigned>> dir_modes;
  std::uint64_t total = 0, entries = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK) {
      const char* why = archive_error_string(a.get());
      return Err("the update archive is damaged: " + std::string(why ? why : "unreadable"));
    }
    // Counts headers, including those skipped later: with the default limit, entry 200001 fails.
    if (++entries > limits.max_entries)
      return Err(std::string("the update archive has too many entries"));
    const char* raw_name = archive_entry_pathname(entry);
    const std::string name = raw_name ? raw_name : "";
    auto relative = inside(name);
    if (!relative) return Err(unsafe(name));
    const fs::path path = into / *relative;
    const unsigned mode = static_cast<unsigned>(archive_entry_perm(entry));

    // Comes before the switch because a hard link needs no content written. Its target is named
    // from the archive's root, not from the link's folder, so it goes through inside like an entry
    // name. The target must have been unpacked earlier, or link fails.
    if (const char* hard = archive_entry_hardlink(entry)) {
      auto target = inside(hard);
      if (!target || *target == ".") return Err(unsafe(name));
      HOLLYVANE_TRY(make_dirs(into, relative->parent_path(), made));
      if (::link((into / *target).c_str(), path.c_str()) != 0)
        return Err(system_error(path, errno));
      continue;
    }
    switch (archive_entry_filetype(entry)) {
      case AE_IFDIR:
        if (*relative == ".") continue;
        HOLLYVANE_TRY(make_dirs(into, *relative, made));
        // A folder listed twice ends with its later mode, as the modes are applied in archive
        // order.
        dir_modes.emplace_back(path, mode);
        break;
      case AE_IFREG:
        if (*relative == ".") return Err(unsafe(name));
        HOLLYVANE_TRY(make_dirs(into, relative->parent_path(), made));
        HOLLYVANE_TRY(write_entry(a.get(), path, mode, total, limits));
        break;
      case AE_IFLNK: {
        const char* target = archive_entry_symlink(entry);
        if (*relative == "." || !target || !link_stays_inside(*relative, target)) {
          return Err(unsafe(name));
        }
        HOLLYVANE_TRY(make_dirs(into, relative->parent_path(), made));
        if (::symlink(target, path.c_str()) != 0) return Err(system_error(path, errno));
        break;
      }
      default:
        return Err("the update archive has an entry that is not a file, folder or link: " + name);
    }
  }
  // A packed 0555 becomes 0755.
  for (const auto& [dir, mode] : dir_modes) {
    // The owner keeps the right to enter and change it.
    if (::chmod(dir.c_str(), (mode & 0777) | 0700) != 0) return Err(system_error(dir, errno));
  }
  // Comes last, when the folders have their final names and modes; file contents were flushed as
  // they were written.
  for (const fs::path& dir : made) {
    if (auto synced = sfs::sync_dir(dir); !synced) return Err(system_error(dir, EIO));
  }
  return {};
}

}  // namespace hollyvane::desktop::update
