// SHA-256 of test content, as the attachment store names files.
#pragma once

#include <sodium.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hollyvane::desktop::testing {

inline std::string sha256_hex(const std::vector<std::uint8_t>& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace hollyvane::desktop::testing
