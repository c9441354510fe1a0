// File-system helpers for durable writes: an owned file descriptor, data-only
// flushes of files and directories, and removal that treats a missing file as
// done. Failures are Io errors with the system's text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "hollyvane/store/error.hpp"

namespace hollyvane::store::fs {

// Owns one file descriptor; closes it when dropped.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  // Closes now and reports the error a close can carry.
  StoreResult<void> close();

 private:
  int fd_ = -1;
};

// open(2), retried on EINTR.
StoreResult<Fd> open_file(const std::filesystem::path& path, int flags, unsigned mode = 0);

// Writes every byte, retrying short writes and EINTR.
StoreResult<void> write_all(int fd, std::span<const std::uint8_t> bytes);
StoreResult<void> write_all(int fd, std::string_view text);

// The data-only flush (the data and the metadata needed to read it back).
StoreResult<void> sync_data(int fd);

// Starts writing the range's dirty pages to disk without waiting for them, so
// that the flush that ends a long write finds little left to do and the
// writer is not throttled by a backlog. Advisory: it never fails; a failed
// write shows at that flush.
void start_writeback(int fd, std::uint64_t offset, std::uint64_t length) noexcept;

// Opens the directory for reading and flushes it, so that renames and
// creations inside it survive a crash.
StoreResult<void> sync_dir(const std::filesystem::path& dir);

// Creates (or truncates) a file with the permission bits 0666 less the
// creation mask, flushes it and closes it.
StoreResult<void> write_synced(const std::filesystem::path& path);

// The one durable file write: creates `path` with `mode` (less the creation
// mask; with `exclusive`, failing when it exists, else truncating it), writes
// every byte, flushes the data to stable storage and closes it, reporting a
// close error too. The caller flushes the folder after a creation or rename.
StoreResult<void> write_file_synced(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes, unsigned mode,
                                    bool exclusive);
StoreResult<void> write_file_synced(const std::filesystem::path& path, std::string_view text,
                                    unsigned mode, bool exclusive);

// An Io error's text prefixed with the path concerned: "<path>: <message>".
StoreError with_path(const std::filesystem::path& path, StoreError error);

// Removes a file; a missing file is success.
StoreResult<void> remove_if_exists(const std::filesystem::path& path);

// Whether the path's metadata can be read (following links).
bool has_metadata(const std::filesystem::path& path);
// Whether the path is a regular file (following links).
bool is_regular(const std::filesystem::path& path);

// The path with `suffix` appended to its last component: "a.db" + "-wal".
std::filesystem::path sibling(const std::filesystem::path& path, std::string_view suffix);

}  // namespace hollyvane::store::fs
