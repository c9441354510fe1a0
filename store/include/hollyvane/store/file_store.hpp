// The attachment files of one location: one directory, each complete file
// named by the SHA-256 of its content. Files arrive in chunks; the last chunk
// is verified against the hash and only then published under its final name,
// durably.
//
//   <hash>          a complete, verified file
//   <hash>.part     the file being received (its size = bytes received)
//   <hash>.pending  empty marker: <hash> is not yet uploaded
//
// Not thread-safe: the owner keeps each FileStore behind a mutex.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hollyvane/store/error.hpp"
#include "hollyvane/store/records.hpp"

namespace hollyvane::store {

inline constexpr std::uint64_t kMaxFileSize = 1073741824;  // 1 GiB, inclusive
inline constexpr std::uint64_t kMaxChunkSize = 16777216;   // 16 MiB, inclusive
// What the partial files of one location may hold together: two files of the
// largest size on their way at once. A chunk that would take them past it is
// refused.
inline constexpr std::uint64_t kMaxPartialBytes = 2 * kMaxFileSize;
// A partial file no chunk has been written to for this long is abandoned.
inline constexpr std::chrono::hours kStalePartialAge{24};

// Exactly 64 characters, each 0-9 or a-f.
bool is_valid_hash(std::string_view hash);

class FileStore {
 public:
  // `dir` is the location's `files` directory; it is created on the first write.
  explicit FileStore(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }

  // Writes one chunk at `offset` of a file of `total` bytes. The chunk that
  // ends at `total` completes the file: it is verified against `hash`, marked
  // pending when asked, and renamed into place. Other partial files untouched
  // for kStalePartialAge are removed first; a chunk that would take the
  // partial files past kMaxPartialBytes is refused.
  StoreResult<PutProgress> write_chunk(std::string_view hash, std::uint64_t offset,
                                       std::uint64_t total, bool pending,
                                       std::span<const std::uint8_t> bytes);
  // The complete file's info, or none when it does not exist.
  StoreResult<std::optional<FileInfo>> stat(std::string_view hash) const;
  // Every complete file, sorted by hash.
  StoreResult<std::vector<FileInfo>> list() const;
  // The bytes from `offset` (clamped to the end), `length` of them or up to
  // the end; none when the file does not exist.
  StoreResult<std::optional<Bytes>> read(std::string_view hash, std::uint64_t offset,
                                         std::optional<std::uint64_t> length) const;
  // Creates or removes the not-yet-uploaded marker of a complete file.
  StoreResult<void> set_pending(std::string_view hash, bool pending);
  // Removes the marker, the file and any partial file (the `delete` operation).
  StoreResult<void> remove(std::string_view hash);
  // Removes the whole directory.
  StoreResult<void> reset();
  // Removes the partial files untouched for kStalePartialAge.
  StoreResult<void> remove_stale_parts();

  std::filesystem::path part(std::string_view hash) const;    // <dir>/<hash>.part
  std::filesystem::path marker(std::string_view hash) const;  // <dir>/<hash>.pending

 private:
  std::filesystem::path dir_;
};

}  // namespace hollyvane::store
