#include "files/sha256.hpp"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include "fs/durable.hpp"

namespace hollyvane::store::files {

namespace {

std::string hex(const unsigned char (&digest)[crypto_hash_sha256_BYTES]) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * crypto_hash_sha256_BYTES);
  for (unsigned char b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

// libsodium asks to be initialised once before use; it is idempotent and
// thread-safe, so every entry point just makes sure.
void ensure_sodium() {
  static const int ready = sodium_init();
  (void)ready;
}

}  // namespace

StoreResult<std::string> hash_file(const std::filesystem::path& path) {
  ensure_sodium();
  HOLLYVANE_TRY_ASSIGN(fs::Fd fd, fs::open_file(path, O_RDONLY));
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kHashBufferSize);
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer.get(), kHashBufferSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err(StoreError::io_errno(errno));
    }
    if (n == 0) break;
    crypto_hash_sha256_update(&state, buffer.get(), static_cast<unsigned long long>(n));
  }
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  return hex(digest);
}

std::string hash_bytes(std::span<const std::uint8_t> bytes) {
  ensure_sodium();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  return hex(digest);
}

}  // namespace hollyvane::store::files
