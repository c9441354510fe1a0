// Base64 with the standard alphabet and padding. Decoding accepts only what
// the encoder writes: exact padding and zero unused bits in the last symbol.
#include <array>

#include <fmt/format.h>

#include "hollyvane/store/wire.hpp"
#include "wire/json_text.hpp"

namespace hollyvane::store {

namespace {

// A symbol's index is its six-bit value: 'A' is 0, 'a' is 26, '/' is 63. The encoder indexes it
// directly and the decoder's table is derived from it, so the two cannot drift apart.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet at compile time. Bytes outside it keep -1, and that includes '=' and
// whitespace, so the decoder needs a single sign test per byte.
constexpr std::array<std::int8_t, 256> make_table() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t)
    v = -1;
  for (int i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto kTable = make_table();

StoreError invalid(std::string description) {
  return StoreError::message("invalid base64: " + description);
}

}  // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    // One byte fills two symbols, the second with four zero bits below it. The byte 0x01 gives n =
    // 0x010000, so the symbols are 0 and 16: "AQ==".
    const std::uint32_t n = bytes[i] << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

StoreResult<Bytes> decode_base64(std::string_view text) {
  std::size_t body = text.size();
  // Takes off every trailing '='; whether their number is right is checked below. An '=' further
  // inside stays in the body and fails the alphabet test.
  while (body > 0 && text[body - 1] == '=')
    --body;
  const std::size_t padding = text.size() - body;

  for (std::size_t i = 0; i < body; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (kTable[c] < 0) {
      return Err(invalid(fmt::format("byte {} at offset {} is not in the alphabet", c, i)));
    }
  }
  // One symbol holds six bits, less than a byte. The padding test below would let "A===" through,
  // since it expects three signs for a remainder of one.
  if (body % 4 == 1) return Err(invalid("the last group has a single character"));
  if (padding != (4 - body % 4) % 4) return Err(invalid("wrong padding"));

  Bytes out;
  out.reserve(body / 4 * 3 + 2);
  // Only the low `bits` bits of acc are still unread; older ones move up and fall off the top. For
  // "AQ==" the values 0 and 16 make 12 bits: 16 >> 4 gives the byte 1, and the four bits left are
  // zero. "AR==" leaves a 1 there and is refused.
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < body; ++i) {
    acc = (acc << 6) | static_cast<std::uint32_t>(kTable[static_cast<unsigned char>(text[i])]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Bits of the last symbol that no byte used must be zero, or two texts
  // would decode to the same bytes.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) {
    const std::size_t last = body - 1;
    return Err(invalid(fmt::format("the last character, at offset {}, has unused bits set", last)));
  }
  return out;
}

StoreResult<std::optional<Bytes>> read_base64_opt(const nlohmann::json& json) {
  // Null gives an empty optional, while the string "" gives a present value of zero bytes.
  if (json.is_null()) return std::optional<Bytes>();
  if (!json.is_string()) return Err(json_text::invalid_type(json, "a base64 string or null"));
  auto bytes = decode_base64(json.get_ref<const std::string&>());
  // Inside a record the decoder's failure is a reader failure.
  if (!bytes) return Err(StoreError::json(bytes.error().detail()));
  return std::optional<Bytes>(std::move(bytes).value());
}

// The base64 alphabet holds neither quotes nor backslashes, so the text goes between quotes
// without escaping.
void append_base64_opt(std::string& out, const std::optional<Bytes>& bytes) {
  if (!bytes) {
    out += "null";
    return;
  }
  out += '"';
  out += encode_base64(*bytes);
  out += '"';
}

}  // namespace hollyvane::store
