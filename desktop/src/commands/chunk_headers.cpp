/*
 * Reads a file chunk's description from request headers, stopping at the first one that is missing
 * or malformed. Numbers pass through the same text check before they are parsed.
 */
#include "commands/chunk_headers.hpp"

namespace hollyvane::desktop {

Result<std::string, std::string> chunk_header(const RawBody& body, std::string_view name) {
  std::string current = "x-hollyvane-" + std::string(name);
  auto value = body.header(current);
  // The second prefix is tried only when the first is absent; errors name the first either way.
  if (!value) value = body.header("x-plosk-" + std::string(name));
  if (!value) return Err("missing header " + current);
  for (char c : *value) {
    if (!(c == '\t' || (c >= ' ' && c <= '~'))) return Err("header " + current + " is not text");
  }
  return std::string(*value);
}

Result<std::uint64_t, std::string> chunk_header_u64(const RawBody& body, std::string_view name) {
  HOLLYVANE_TRY_ASSIGN(std::string text, chunk_header(body, name));
  std::string_view digits = text;
  // One leading plus is allowed: "+42" reads as 42, but "+" alone is refused.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  const std::string bad = "header x-hollyvane-" + std::string(name) + " must be a number";
  if (digits.empty()) return Err(bad);
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return Err(bad);
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before multiplying: after 1844674407370955161 a digit 5 gives exactly
    // UINT64_MAX, while a 6 is refused.
    if (value > (UINT64_MAX - d) / 10) return Err(bad);
    value = value * 10 + d;
  }
  return value;
}

Result<ChunkHeaders, std::string> read_chunk_headers(const RawBody& body) {
  ChunkHeaders out;
  HOLLYVANE_TRY_ASSIGN(out.hash, chunk_header(body, "hash"));
  HOLLYVANE_TRY_ASSIGN(out.offset, chunk_header_u64(body, "offset"));
  HOLLYVANE_TRY_ASSIGN(out.size, chunk_header_u64(body, "size"));
  HOLLYVANE_TRY_ASSIGN(std::string pending, chunk_header(body, "pending"));
  // The header is required, but any value other than "1" means false.
  out.pending = pending == "1";
  return out;
}

}  // namespace hollyvane::desktop
