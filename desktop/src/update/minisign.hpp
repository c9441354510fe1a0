// Minisign signatures, checked with libsodium's Ed25519: the format Debian's
// `minisign` tool writes. A release is accepted only when
//   - the signature was made with the configured key (the key ids match),
//   - it signs the bytes, whole ("Ed") or as their BLAKE2b-512 hash ("ED",
//     minisign 0.11's default), and
//   - the global signature covers the trusted comment, which must name
//     "version:<version>" when the version is required.
// Every error text says "signature" (or "signed for version"), so that the
// page files it as a signature problem.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hollyvane/result.hpp"

namespace hollyvane::desktop::update {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // "ED"
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // after "trusted comment: "
  std::array<std::uint8_t, 64> global_signature{};
};

// `text` is the base64 of a public-key file (a comment line and the key line).
Result<PublicKey, std::string> parse_public_key(std::string_view base64_text);

// `text` is the base64 of a signature file, as the release feed carries it.
Result<Signature, std::string> parse_signature(std::string_view base64_text);

// Checks `bytes` against the signature; with `version`, the trusted comment
// must name "version:<version>".
Result<void, std::string> verify(const PublicKey& key, const Signature& signature,
                                 std::span<const std::uint8_t> bytes,
                                 const std::optional<std::string>& version);

// Parses both and verifies.
Result<void, std::string> verify_release(std::string_view pubkey_base64,
                                         std::string_view signature_base64,
                                         std::span<const std::uint8_t> bytes,
                                         const std::optional<std::string>& version);

}  // namespace hollyvane::desktop::update
