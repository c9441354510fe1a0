// Unpacks a release's .tar.gz into an empty folder, refusing the whole
// archive when any entry would land outside it: absolute paths, ".."
// components, links leading out, and anything but files, folders and links.
// Every file and folder is flushed to stable storage before it returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "hollyvane/result.hpp"

namespace hollyvane::desktop::update {

struct UnpackLimits {
  std::uint64_t max_bytes = std::uint64_t(4) << 30;  // unpacked, all entries together
  std::uint64_t max_entries = 200000;
};

// `into` must exist and be empty. On failure its contents are undefined: the
// caller removes it.
Result<void, std::string> unpack_tar_gz(std::span<const std::uint8_t> archive,
                                        const std::filesystem::path& into,
                                        const UnpackLimits& limits = {});

}  // namespace hollyvane::desktop::update
