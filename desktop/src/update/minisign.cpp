/*
 * Decodes minisign keys and signatures and checks release bytes against them. The input is peeled
 * twice: the outer base64 gives a small text file, and some of its lines are base64 again.
 * verify_release parses both texts and hands them to verify, which compares key ids, checks the
 * signature over the bytes or their hash, then the global signature, and last the version. That
 * order matters: the trusted comment is read for a version only once the global signature has
 * vouched for its text.
 */
#include "update/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace hollyvane::desktop::update {

namespace {

const std::string kBadKey = "the updater's public key is not a minisign public key";
const std::string kBadSignature = "the release signature is not a minisign signature";

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  // Room for three bytes per four characters, plus one group for a remainder: the 56 characters of
  // a 42-byte key give 45.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first foreign character and still reports
  // success, so the end has to be compared with the text's own. Spaces and line ends are skipped.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &len, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

// The lines of a small text file, without their line ends.
std::vector<std::string> lines_of(const std::vector<std::uint8_t>& bytes) {
  // A last line without a newline counts, but no empty line is added after a final newline:
  // "a\r\nb\n" gives "a" and "b".
  std::vector<std::string> out;
  std::string line;
  for (std::uint8_t b : bytes) {
    if (b == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(b));
    }
  }
  if (!line.empty()) out.push_back(std::move(line));
  return out;
}

std::string hex_id(const std::array<std::uint8_t, 8>& id) {
  // minisign prints the id as a little-endian number.
  static const char* digits = "0123456789ABCDEF";
  // Runs from the last byte to the first: an id stored as 01 02 03 04 05 06 07 08 prints as
  // 0807060504030201.
  std::string out;
  for (int i = 7; i >= 0; --i) {
    out.push_back(digits[id[static_cast<std::size_t>(i)] >> 4]);
    out.push_back(digits[id[static_cast<std::size_t>(i)] & 15]);
  }
  return out;
}

// Compares whole words, split at spaces and tabs, so that "version:1.2.30" does not pass for
// version 1.2.3.
bool names_version(std::string_view comment, std::string_view version) {
  const std::string wanted = "version:" + std::string(version);
  std::size_t at = 0;
  while (at < comment.size()) {
    while (at < comment.size() && (comment[at] == ' ' || comment[at] == '\t'))
      ++at;
    std::size_t end = at;
    while (end < comment.size() && comment[end] != ' ' && comment[end] != '\t')
      ++end;
    if (comment.substr(at, end - at) == wanted) return true;
    at = end;
  }
  return false;
}

// sodium_init gives 1 when it had already run, which is fine too. The static runs it once, even
// with several threads, and keeps the outcome, a failure included.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

Result<PublicKey, std::string> parse_public_key(std::string_view base64_text) {
  auto file = from_base64(base64_text);
  if (!file) return Err(kBadKey);
  auto lines = lines_of(*file);
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) return Err(kBadKey);
  auto raw = from_base64(lines[1]);
  // The 42 bytes are two for the algorithm, eight for the key id and 32 for the key, which gives
  // the offsets 2 and 10 below. The size is tested before the bytes are indexed.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return Err(kBadKey);
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

Result<Signature, std::string> parse_signature(std::string_view base64_text) {
  auto file = from_base64(base64_text);
  if (!file) return Err(kBadSignature);
  auto lines = lines_of(*file);
  constexpr std::string_view kTrusted = "trusted comment: ";
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") ||
      !lines[2].starts_with(kTrusted)) {
    return Err(kBadSignature);
  }
  auto raw = from_base64(lines[1]);
  auto global = from_base64(lines[3]);
  // 74 is two bytes of algorithm, eight of key id and 64 of signature; the global signature is a
  // bare 64 bytes.
  if (!raw || raw->size() != 74 || !global || global->size() != 64) return Err(kBadSignature);
  Signature sig;
  if ((*raw)[0] != 'E') return Err(kBadSignature);
  if ((*raw)[1] == 'D') {
    sig.prehashed = true;
  } else if ((*raw)[1] != 'd') {
    return Err(std::string("the release signature uses an unknown algorithm"));
  }
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  // Kept byte for byte, without trimming: the global signature covers exactly this text, so a
  // changed space would make it fail.
  sig.trusted_comment = lines[2].substr(kTrusted.size());
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

Result<void, std::string> verify(const PublicKey& key, const Signature& sig,
                                 std::span<const std::uint8_t> bytes,
                                 const std::optional<std::string>& version) {
  if (!sodium_ready()) return Err(std::string("the signature check could not start (libsodium)"));
  // Gives a wrong key its own message. A matching id proves nothing by itself; the checks below do
  // that.
  if (sig.key_id != key.key_id) {
    return Err("the release signature was made with another key (" + hex_id(sig.key_id) +
               ", expected " + hex_id(key.key_id) + ")");
  }
  int rc;
  if (sig.prehashed) {
    // crypto_generichash_BYTES_MAX is 64, the length of BLAKE2b-512; a shorter hash would not
    // match what was signed.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
    rc =
        crypto_sign_verify_detached(sig.signature.data(), hash.data(), hash.size(), key.key.data());
  } else {
    rc = crypto_sign_verify_detached(sig.signature.data(), bytes.data(), bytes.size(),
                                     key.key.data());
  }
  if (rc != 0) return Err(std::string("the release signature does not match the download"));

  // The signed message is the 64 signature bytes followed by the comment without its "trusted
  // comment: " label, which ties the comment to this one signature.
  std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return Err(std::string("the release signature's trusted comment does not match its signature"));
  }
  // Without a version the comment's words are not looked at, though its signature was still
  // checked.
  if (version && !names_version(sig.trusted_comment, *version)) {
    return Err("the release is not signed for version " + *version + " (its signature says \"" +
               sig.trusted_comment + "\")");
  }
  return {};
}

Result<void, std::string> verify_release(std::string_view pubkey_base64,
                                         std::string_view signature_base64,
                                         std::span<const std::uint8_t> bytes,
                                         const std::optional<std::string>& version) {
  HOLLYVANE_TRY_ASSIGN(PublicKey key, parse_public_key(pubkey_base64));
  HOLLYVANE_TRY_ASSIGN(Signature sig, parse_signature(signature_base64));
  return verify(key, sig, bytes, version);
}

}  // namespace hollyvane::desktop::update
