/*
 * Computes SHA-256 digests as lower-case hexadecimal text through OpenSSL's EVP interface. Both
 * entry points feed a local hashing object through update and then call finish once. A failure
 * along the way is remembered inside that object, so callers look only at the final result. Files
 * are read through one fixed buffer, so memory use doesn't grow with their size.
 */
#include "files/sha256.hpp"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include "fs/durable.hpp"

namespace hollyvane::store::files {

namespace {

constexpr std::size_t kDigestSize = 32;

std::string hex(const unsigned char (&digest)[kDigestSize]) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * kDigestSize);
  for (unsigned char b : digest) {
    // The high half goes first: byte 0xA7 gives 'a' (10) and then '7'.
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// OpenSSL's SHA-256 uses the processor's SHA instructions where there are
// any: several times quicker than a portable one on a large attachment.
class Sha256 {
 public:
  Sha256() : context_(EVP_MD_CTX_new()) {
    ok_ = context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1;
  }
  void update(const void* data, std::size_t size) {
    // Once ok_ is false OpenSSL isn't called again, so a null context is never passed on and a
    // later success can't hide an earlier failure.
    ok_ = ok_ && EVP_DigestUpdate(context_.get(), data, size) == 1;
  }
  StoreResult<std::string> finish() {
    unsigned char digest[kDigestSize];
    unsigned int length = 0;
    ok_ = ok_ && EVP_DigestFinal_ex(context_.get(), digest, &length) == 1 && length == kDigestSize;
    if (!ok_) return Err(StoreError::message("could not compute a SHA-256 digest"));
    return hex(digest);
  }

 private:
  std::unique_ptr<EVP_MD_CTX, ContextFree> context_;
  bool ok_ = false;
};

}  // namespace

StoreResult<std::string> hash_file(const std::filesystem::path& path) {
  HOLLYVANE_TRY_ASSIGN(fs::Fd fd, fs::open_file(path, O_RDONLY));
  Sha256 sha;
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kHashBufferSize);
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer.get(), kHashBufferSize);
    if (n < 0) {
      // The signal came before any byte was read, so asking again loses nothing.
      if (errno == EINTR) continue;
      return Err(StoreError::io_errno(errno));
    }
    if (n == 0) break;
    sha.update(buffer.get(), static_cast<std::size_t>(n));
  }
  return sha.finish();
}

std::string hash_bytes(std::span<const std::uint8_t> bytes) {
  Sha256 sha;
  sha.update(bytes.data(), bytes.size());
  auto digest = sha.finish();
  return digest ? std::move(digest).value() : std::string();
}

}  // namespace hollyvane::store::files
