/*
 * Wraps POSIX file calls so that failures come back as StoreResult values and an open descriptor
 * belongs to an Fd. The synced writers open, write what they were given, flush, and then close
 * explicitly to report a close error; on an early return the destructor closes instead. They flush
 * only the file, so a caller that needs a new name to survive a crash must also call sync_dir on
 * its folder.
 */
#include "fs/durable.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hollyvane::store::fs {

// Without the self-assignment test, the object would close its own descriptor and then keep the
// stale number.
Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

int Fd::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// Ownership is given up before the result is known, so the destructor can't close the same number
// again after another open has reused it. Closing an empty Fd succeeds.
StoreResult<void> Fd::close() {
  if (fd_ < 0) return {};
  // Linux releases the descriptor even when close reports an error, so it
  // is never retried.
  int rc = ::close(release());
  if (rc != 0 && errno != EINTR) return Err(StoreError::io_errno(errno));
  return {};
}

StoreResult<Fd> open_file(const std::filesystem::path& path, int flags, unsigned mode) {
  for (;;) {
    // O_CLOEXEC keeps the descriptor out of programs started later. The mode counts only when a
    // file is created, and the umask still applies.
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) return Fd(fd);
    if (errno != EINTR) return Err(StoreError::io_errno(errno));
  }
}

StoreResult<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err(StoreError::io_errno(errno));
    }
    // A write may take less than it was offered: if 4 of 10 bytes go out, the next call starts at
    // byte 4 with 6 left.
    done += static_cast<std::size_t>(n);
  }
  return {};
}

StoreResult<void> write_all(int fd, std::string_view text) {
  return write_all(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

StoreResult<void> sync_data(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return Err(StoreError::io_errno(errno));
  }
  return {};
}

void start_writeback(int fd, std::uint64_t offset, std::uint64_t length) noexcept {
#ifdef __linux__
  (void)::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length),
                          SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)length;
#endif
}

StoreResult<void> sync_dir(const std::filesystem::path& dir) {
  HOLLYVANE_TRY_ASSIGN(Fd fd, open_file(dir, O_RDONLY | O_DIRECTORY));
  HOLLYVANE_TRY(sync_data(fd.get()));
  return fd.close();
}

StoreResult<void> write_synced(const std::filesystem::path& path) {
  HOLLYVANE_TRY_ASSIGN(Fd fd, open_file(path, O_WRONLY | O_CREAT | O_TRUNC, 0666));
  HOLLYVANE_TRY(sync_data(fd.get()));
  return fd.close();
}

StoreResult<void> write_file_synced(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes, unsigned mode,
                                    bool exclusive) {
  // With exclusive set, an existing file makes the open fail with EEXIST; otherwise its old
  // content is dropped before the new is written.
  const int flags = O_WRONLY | O_CREAT | (exclusive ? O_EXCL : O_TRUNC);
  HOLLYVANE_TRY_ASSIGN(Fd fd, open_file(path, flags, mode));
  HOLLYVANE_TRY(write_all(fd.get(), bytes));
  HOLLYVANE_TRY(sync_data(fd.get()));
  return fd.close();
}

StoreResult<void> write_file_synced(const std::filesystem::path& path, std::string_view text,
                                    unsigned mode, bool exclusive) {
  return write_file_synced(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode,
      exclusive);
}

StoreError with_path(const std::filesystem::path& path, StoreError error) {
  // Only Io errors gain the path; other kinds pass through unchanged. Each call adds a prefix, so
  // apply it once per error.
  if (error.kind() != StoreError::Kind::Io) return error;
  return StoreError::io(path.string() + ": " + error.detail());
}

StoreResult<void> remove_if_exists(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Err(StoreError::io_errno(errno));
  return {};
}

bool has_metadata(const std::filesystem::path& path) {
  struct stat st;
  // stat follows links, so a link whose target is missing counts as absent.
  return ::stat(path.c_str(), &st) == 0;
}

bool is_regular(const std::filesystem::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::filesystem::path sibling(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path out = path;
  // Appends to the last name without a separator: "a.db" and "-wal" give "a.db-wal", where the /
  // operator would give a child path.
  out += suffix;
  return out;
}

}  // namespace hollyvane::store::fs
