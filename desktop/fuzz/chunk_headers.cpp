// The chunk headers of files_put and the body limits around them: lines of
// "name: value" headers, then the chunk's bytes. Headers that read give back
// exactly what was sent; a body the bridge takes is within every limit.
#include <gio/gio.h>

#include <charconv>
#include <string>

#include "bridge/request_body.hpp"
#include "check.hpp"
#include "commands/chunk_headers.hpp"
#include "hollyvane/store/file_store.hpp"

using namespace hollyvane::desktop;
namespace fuzz = hollyvane::store::fuzz;

namespace {

// The value of a header under its current name, else its former one.
std::optional<std::string_view> sent(const RawBody& raw, std::string_view name) {
  auto value = raw.header("x-hollyvane-" + std::string(name));
  return value ? value : raw.header("x-plosk-" + std::string(name));
}

// A decimal number as the reader takes it: one optional "+", digits, no more
// than 64 bits.
std::optional<std::uint64_t> number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string_view text = fuzz::text_of(data, size);
  RawBody raw;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    raw.headers.push_back(
        {std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))});
  }

  auto headers = read_chunk_headers(raw);
  if (headers) {
    fuzz::check(sent(raw, "hash") == std::optional<std::string_view>(headers->hash),
                "the hash is the header as sent");
    fuzz::check(number(*sent(raw, "offset")) == headers->offset, "the offset is its digits");
    fuzz::check(number(*sent(raw, "size")) == headers->size, "the size is its digits");
    fuzz::check(headers->pending == (sent(raw, "pending") == std::optional<std::string_view>("1")),
                "pending is exactly \"1\"");
  } else {
    const std::string& e = headers.error();
    fuzz::check(e.rfind("missing header x-hollyvane-", 0) == 0 ||
                    (e.rfind("header x-hollyvane-", 0) == 0 &&
                     (e.ends_with(" is not text") || e.ends_with(" must be a number"))),
                "a refusal names the header");
  }

  // The body the bridge takes for this call, from memory as the web view gives it.
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  auto body = take_body("files_put", stream, false, raw.headers, std::nullopt);
  g_object_unref(stream);
  if (body) {
    const auto& taken = std::get<RawBody>(*body);
    fuzz::check(headers.ok(), "a body is taken only with headers that read");
    fuzz::check(taken.bytes.size() == text.size(), "the body is taken whole");
    fuzz::check(taken.bytes.size() <= hollyvane::store::kMaxChunkSize, "within the chunk limit");
    fuzz::check(headers->size <= hollyvane::store::kMaxFileSize, "within the file limit");
    fuzz::check(
        headers->offset <= headers->size && taken.bytes.size() <= headers->size - headers->offset,
        "within its file");
  } else {
    fuzz::check(body.error().code == ErrorCode::InvalidArgs, "a refused body is the caller's");
  }
  return 0;
}
