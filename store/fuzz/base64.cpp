// Canonical base64: text that decodes is exactly what the encoder writes for
// those bytes, and any bytes survive a round trip.
#include "check.hpp"
#include "hollyvane/store/wire.hpp"

using namespace hollyvane::store;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  if (auto bytes = decode_base64(text)) {
    fuzz::check(encode_base64(*bytes) == text, "decoded text is canonical");
  } else {
    fuzz::check(bytes.error().text().rfind("invalid base64: ", 0) == 0, "the failure's text");
  }
  const std::span<const std::uint8_t> raw(data, size);
  auto back = decode_base64(encode_base64(raw));
  fuzz::check(back.ok() && std::equal(back->begin(), back->end(), raw.begin(), raw.end()),
              "encoded bytes decode back");
  return 0;
}
