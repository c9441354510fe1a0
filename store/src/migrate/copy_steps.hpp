// The steps of the one-time copy, apart so that tests can reach each one.
// Every file-system failure is an Io error "<path>: <system's message>".
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "hollyvane/store/copy_once.hpp"

namespace hollyvane::store::copy {

// Whether the folder has any entry; false for a missing folder.
StoreResult<bool> has_entries(const std::filesystem::path& dir);

// Starts with "SQLite format 3\0", or has a "-wal" or "-journal" companion.
StoreResult<bool> is_database(const std::filesystem::path& path);

// "." + name + ".migrating-", and the same with the process id appended.
std::string temp_prefix(const std::string& name);
std::string temp_name(const std::string& name, pid_t pid);

// Removes every entry of `parent` named with temp_prefix(name), reporting a
// failure on standard error and going on. An unreadable parent is passed over.
void remove_leftovers(const std::filesystem::path& parent, const std::string& name);

// Copies the entries of `from` into the existing folder `to`. The writes are
// started, not waited for: flush_tree(to) makes them durable.
StoreResult<void> copy_tree(const std::filesystem::path& from, const std::filesystem::path& to,
                            CopyStats& stats);

// Flushes every file and folder under `dir`, and `dir` itself, to stable
// storage.
StoreResult<void> flush_tree(const std::filesystem::path& dir);

// Copies one regular file to a new file, with its permission bits, flushed.
StoreResult<std::uint64_t> copy_file(const std::filesystem::path& from,
                                     const std::filesystem::path& to);

// Copies a database through the backup interface, falling back to its files
// (flushed). The backed-up copy is flushed by flush_tree.
StoreResult<void> copy_database(const std::filesystem::path& from, const std::filesystem::path& to,
                                CopyStats& stats);

StoreResult<void> copy_permissions(const std::filesystem::path& from,
                                   const std::filesystem::path& to);

// The marker's text: sorted keys, an indent of two, no final line feed.
std::string marker_text(const CopyStats& stats, std::uint64_t copied_at,
                        const std::filesystem::path& from);

}  // namespace hollyvane::store::copy
