// The request headers of a chunked file write (`files_put`): which file, where
// in it, how large the whole file is and whether it still has to be uploaded.
// Each header is read under its current name ("x-hollyvane-…") or, when that
// is absent, its former name ("x-plosk-…").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/bridge.hpp"
#include "hollyvane/result.hpp"

namespace hollyvane::desktop {

struct ChunkHeaders {
  std::string hash;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  bool pending = false;
};

// One header by its short name (`hash`, `offset`, `size`, `pending`). Errors:
// "missing header x-hollyvane-{}", "header x-hollyvane-{} is not text".
Result<std::string, std::string> chunk_header(const RawBody& body, std::string_view name);

// The header as an unsigned 64-bit decimal number (one optional leading "+").
// Error: "header x-hollyvane-{} must be a number".
Result<std::uint64_t, std::string> chunk_header_u64(const RawBody& body, std::string_view name);

// All four, in the order hash, offset, size, pending; the first failure wins.
Result<ChunkHeaders, std::string> read_chunk_headers(const RawBody& body);

}  // namespace hollyvane::desktop
