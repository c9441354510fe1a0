// Attachment files named by the SHA-256 of their content, received in chunks
// and published under their final name only once verified, durably.
#include "hollyvane/store/file_store.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "files/sha256.hpp"
#include "fs/durable.hpp"
#include "hollyvane/store/wire.hpp"

namespace hollyvane::store {

namespace {

namespace stdfs = std::filesystem;

StoreResult<void> check_hash(std::string_view hash) {
  if (is_valid_hash(hash)) return {};
  return Err(StoreError::message(fmt::format("invalid attachment hash {}", debug_quote(hash))));
}

// The size of a file, or none when it does not exist.
StoreResult<std::optional<std::uint64_t>> size_of(const stdfs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<std::uint64_t>();
    return Err(StoreError::io_errno(errno));
  }
  return std::optional<std::uint64_t>(static_cast<std::uint64_t>(st.st_size));
}

constexpr std::string_view kPartSuffix = ".part";

// Walks the partial files of `dir` but `except`'s: removes those untouched for
// kStalePartialAge (a failure to remove one is left for the next walk) and
// gives the bytes the rest hold.
StoreResult<std::uint64_t> sweep_parts(const stdfs::path& dir, const stdfs::path& except) {
  std::uint64_t held = 0;
  std::error_code ec;
  stdfs::directory_iterator it(dir, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return held;
    return Err(StoreError::io(ec));
  }
  const auto cutoff = stdfs::file_time_type::clock::now() - kStalePartialAge;
  for (; it != stdfs::directory_iterator(); it.increment(ec)) {
    const stdfs::path& path = it->path();
    if (!path.native().ends_with(kPartSuffix) || path == except) continue;
    std::error_code entry_ec;
    const auto touched = stdfs::last_write_time(path, entry_ec);
    const auto size = stdfs::file_size(path, entry_ec);
    if (entry_ec) continue;  // gone meanwhile
    if (touched < cutoff) {
      if (stdfs::remove(path, entry_ec)) continue;
    }
    held += size;
  }
  if (ec) return Err(StoreError::io(ec));
  return held;
}

}  // namespace

bool is_valid_hash(std::string_view hash) {
  return hash.size() == 64 && std::all_of(hash.begin(), hash.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

FileStore::FileStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::filesystem::path FileStore::part(std::string_view hash) const {
  return dir_ / fmt::format("{}.part", hash);
}

std::filesystem::path FileStore::marker(std::string_view hash) const {
  return dir_ / fmt::format("{}.pending", hash);
}

StoreResult<PutProgress> FileStore::write_chunk(std::string_view hash, std::uint64_t offset,
                                                std::uint64_t total, bool pending,
                                                std::span<const std::uint8_t> bytes) {
  HOLLYVANE_TRY(check_hash(hash));
  if (total > kMaxFileSize) {
    return Err(
        StoreError::message(fmt::format("file is larger than the 1 GiB limit ({} bytes)", total)));
  }
  if (bytes.size() > kMaxChunkSize) {
    return Err(StoreError::message(
        fmt::format("chunk too large ({} bytes, max {})", bytes.size(), kMaxChunkSize)));
  }

  // A file that is already complete is never rewritten.
  HOLLYVANE_TRY_ASSIGN(auto existing, stat(hash));
  if (existing) {
    if (pending && !existing->pending) HOLLYVANE_TRY(set_pending(hash, true));
    return PutProgress{existing->size, true};
  }

  // An offset so large that the end does not fit in 64 bits runs past any size.
  const bool overflows = offset > std::numeric_limits<std::uint64_t>::max() - bytes.size();
  const std::uint64_t end = overflows ? 0 : offset + bytes.size();
  if (overflows || end > total) {
    return Err(
        StoreError::message(fmt::format("chunk at {} runs past the file size {}", offset, total)));
  }

  // This upload's partial file is resumed however old it is; the others
  // count against the cap, abandoned ones aside.
  const stdfs::path part_path = part(hash);
  HOLLYVANE_TRY_ASSIGN(const std::uint64_t others, sweep_parts(dir_, part_path));
  if (others + end > kMaxPartialBytes) {
    return Err(StoreError::message(
        fmt::format("unfinished files would take more than the 2 GiB limit ({} bytes); let the "
                    "others finish first",
                    others + end)));
  }

  std::error_code ec;
  stdfs::create_directories(dir_, ec);
  if (ec) return Err(StoreError::io(ec));

  fs::Fd fd;
  if (offset == 0) {
    HOLLYVANE_TRY_ASSIGN(fd, fs::open_file(part_path, O_WRONLY | O_CREAT | O_TRUNC, 0666));
  } else {
    HOLLYVANE_TRY_ASSIGN(auto have, size_of(part_path));
    const std::uint64_t size = have.value_or(0);
    if (size != offset) {
      return Err(StoreError::message(fmt::format(
          "offset mismatch: have {} bytes of {}, got a chunk at {}", size, hash, offset)));
    }
    HOLLYVANE_TRY_ASSIGN(fd, fs::open_file(part_path, O_WRONLY | O_APPEND));
  }
  HOLLYVANE_TRY(fs::write_all(fd.get(), bytes));

  if (end < total) {
    // The disk takes this chunk while the next one is on its way, so the
    // last chunk's flush waits for little more than itself.
    fs::start_writeback(fd.get(), offset, bytes.size());
    HOLLYVANE_TRY(fd.close());
    return PutProgress{end, false};
  }

  HOLLYVANE_TRY(fs::sync_data(fd.get()));
  HOLLYVANE_TRY(fd.close());
  HOLLYVANE_TRY_ASSIGN(auto digest, files::hash_file(part_path));
  if (digest != hash) {
    (void)fs::remove_if_exists(part_path);
    return Err(StoreError::message(
        fmt::format("content does not match its hash (expected {}, got {})", hash, digest)));
  }
  // The marker goes first: a complete file that should be pending never
  // exists without it.
  if (pending) HOLLYVANE_TRY(fs::write_synced(marker(hash)));
  if (::rename(part_path.c_str(), (dir_ / hash).c_str()) != 0) {
    return Err(StoreError::io_errno(errno));
  }
  HOLLYVANE_TRY(fs::sync_dir(dir_));
  return PutProgress{total, true};
}

StoreResult<void> FileStore::remove_stale_parts() {
  HOLLYVANE_TRY(sweep_parts(dir_, {}));
  return {};
}

StoreResult<std::optional<FileInfo>> FileStore::stat(std::string_view hash) const {
  HOLLYVANE_TRY(check_hash(hash));
  HOLLYVANE_TRY_ASSIGN(auto size, size_of(dir_ / hash));
  if (!size) return std::optional<FileInfo>();
  return std::optional<FileInfo>(
      FileInfo{std::string(hash), *size, fs::has_metadata(marker(hash))});
}

StoreResult<std::vector<FileInfo>> FileStore::list() const {
  std::vector<FileInfo> out;
  std::error_code ec;
  stdfs::directory_iterator it(dir_, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return out;
    return Err(StoreError::io(ec));
  }
  for (; it != stdfs::directory_iterator(); it.increment(ec)) {
    if (ec) return Err(StoreError::io(ec));
    // Hashes are ASCII, so a name that is not UTF-8 is simply not a hash.
    const std::string name = it->path().filename().native();
    if (!is_valid_hash(name)) continue;
    HOLLYVANE_TRY_ASSIGN(auto info, stat(name));
    if (info) out.push_back(std::move(*info));
  }
  if (ec) return Err(StoreError::io(ec));
  std::sort(out.begin(), out.end(),
            [](const FileInfo& a, const FileInfo& b) { return a.hash < b.hash; });
  return out;
}

StoreResult<std::optional<Bytes>> FileStore::read(std::string_view hash, std::uint64_t offset,
                                                  std::optional<std::uint64_t> length) const {
  HOLLYVANE_TRY(check_hash(hash));
  int raw;
  do {
    raw = ::open((dir_ / hash).c_str(), O_RDONLY | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) {
    if (errno == ENOENT) return std::optional<Bytes>();
    return Err(StoreError::io_errno(errno));
  }
  fs::Fd fd(raw);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Err(StoreError::io_errno(errno));
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t start = std::min(offset, size);
  std::uint64_t end = size;
  if (length) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    end = std::min(*length > max - start ? max : start + *length, size);
  }
  Bytes bytes(end - start);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pread(fd.get(), bytes.data() + done, bytes.size() - done,
                        static_cast<off_t>(start + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err(StoreError::io_errno(errno));
    }
    if (n == 0) return Err(StoreError::io("the file shrank while it was read"));
    done += static_cast<std::size_t>(n);
  }
  return std::optional<Bytes>(std::move(bytes));
}

StoreResult<void> FileStore::set_pending(std::string_view hash, bool pending) {
  HOLLYVANE_TRY(check_hash(hash));
  if (!pending) return fs::remove_if_exists(marker(hash));
  struct stat st;
  if (::stat((dir_ / hash).c_str(), &st) != 0) {
    return Err(StoreError::not_found(fmt::format("no local file {}", hash)));
  }
  return fs::write_synced(marker(hash));
}

StoreResult<void> FileStore::remove(std::string_view hash) {
  HOLLYVANE_TRY(check_hash(hash));
  HOLLYVANE_TRY(fs::remove_if_exists(marker(hash)));
  HOLLYVANE_TRY(fs::remove_if_exists(dir_ / hash));
  return fs::remove_if_exists(part(hash));
}

StoreResult<void> FileStore::reset() {
  std::error_code ec;
  stdfs::remove_all(dir_, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return Err(StoreError::io(ec));
  return {};
}

}  // namespace hollyvane::store
