// SHA-256 of a file, through libsodium, streamed in 1 MiB pieces.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "hollyvane/store/error.hpp"

namespace hollyvane::store::files {

inline constexpr std::size_t kHashBufferSize = 1048576;

// 64 lower-case hexadecimal digits.
StoreResult<std::string> hash_file(const std::filesystem::path& path);
std::string hash_bytes(std::span<const std::uint8_t> bytes);

}  // namespace hollyvane::store::files
