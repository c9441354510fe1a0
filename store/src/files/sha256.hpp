// SHA-256 of a file, streamed in 1 MiB pieces, or of bytes in memory.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "hollyvane/store/error.hpp"

namespace hollyvane::store::files {

inline constexpr std::size_t kHashBufferSize = 1048576;

// 64 lower-case hexadecimal digits.
StoreResult<std::string> hash_file(const std::filesystem::path& path);
// The same, or "" (never a hash) when no digest could be made (no memory).
std::string hash_bytes(std::span<const std::uint8_t> bytes);

}  // namespace hollyvane::store::files
