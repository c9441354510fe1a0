/*
 * Turns a request's stream into a JSON or raw body while holding it to a size limit. The length is
 * settled first, from the header or by seeking the stream, and checked before reading; the read
 * loop then counts the real bytes, since a declared length may be absent or wrong. Refusals of
 * size or chunk headers are argument errors, while a failing stream is a plain failure.
 */
#include "bridge/request_body.hpp"

#include <fmt/format.h>

#include <charconv>
#include <memory>

#include "commands/chunk_headers.hpp"
#include "hollyvane/store/file_store.hpp"

namespace hollyvane::desktop {

namespace {

// Lets unique_ptr release a GError through GLib's own function.
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

// The stream's own size from where it stands, when it can tell.
std::optional<std::uint64_t> stream_size(GInputStream* stream) {
  if (!G_IS_SEEKABLE(stream) || !g_seekable_can_seek(G_SEEKABLE(stream))) return std::nullopt;
  GSeekable* seekable = G_SEEKABLE(stream);
  const goffset start = g_seekable_tell(seekable);
  if (!g_seekable_seek(seekable, 0, G_SEEK_END, nullptr, nullptr)) return std::nullopt;
  const goffset end = g_seekable_tell(seekable);
  // The position must be put back, or the later read would start at the end and find an empty
  // body.
  if (!g_seekable_seek(seekable, start, G_SEEK_SET, nullptr, nullptr)) return std::nullopt;
  if (end < start) return std::nullopt;
  return static_cast<std::uint64_t>(end - start);
}

std::optional<std::uint64_t> parse_length(std::optional<std::string_view> text) {
  if (!text || text->empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be digits: "12x" stops early, and a sign, a space or an overflow is
  // refused as well. The caller then treats the length as unknown.
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The refusal of a body over `limit`: `size` bytes, or none when only "more"
// is known.
Failure too_large(std::string_view command, bool json, std::uint64_t limit,
                  std::optional<std::uint64_t> size) {
  const std::string how = size ? fmt::format("{} bytes", *size) : "more";
  if (json) {
    return invalid_args(fmt::format("command {}: the arguments are too large ({}, at most {})",
                                    command, how, limit));
  }
  if (size) return invalid_args(fmt::format("chunk too large ({}, max {})", how, limit));
  return invalid_args(fmt::format("chunk too large (more than {} bytes)", limit));
}

// What a chunk of files_put declares in its headers, checked as the store
// would check it, before its bytes are read.
Result<void, Failure> check_chunk(const RawBody& headers, std::optional<std::uint64_t> length) {
  auto chunk = read_chunk_headers(headers);
  if (!chunk) return Err(invalid_args(std::move(chunk).error()));
  if (chunk->size > store::kMaxFileSize) {
    return Err(
        invalid_args(fmt::format("file is larger than the 1 GiB limit ({} bytes)", chunk->size)));
  }
  // Testing the offset first keeps the unsigned subtraction from wrapping. With size 100 and
  // offset 90, a length of 20 is refused because only 10 bytes remain. An unknown length skips
  // this check.
  if (length && (chunk->offset > chunk->size || *length > chunk->size - chunk->offset)) {
    return Err(invalid_args(
        fmt::format("chunk at {} runs past the file size {}", chunk->offset, chunk->size)));
  }
  return {};
}

// Reads at most `limit` bytes; a byte more is a refusal.
Result<std::vector<std::uint8_t>, std::optional<std::string>> read_capped(
    GInputStream* stream, std::uint64_t limit, std::optional<std::uint64_t> size_hint) {
  std::vector<std::uint8_t> out;
  // The hint only saves reallocations. take_body has already held it to the limit, so a huge
  // declared length cannot cause a huge reservation here.
  if (size_hint) out.reserve(static_cast<std::size_t>(*size_hint));
  std::uint8_t piece[65536];
  for (;;) {
    GError* raw_error = nullptr;
    const gssize n = g_input_stream_read(stream, piece, sizeof piece, nullptr, &raw_error);
    std::unique_ptr<GError, ErrorFree> error(raw_error);
    if (n < 0) return Err(std::optional<std::string>("could not read the call's body"));
    if (n == 0) return out;
    // Checked before the piece is appended, so the vector never holds more than the limit.
    if (out.size() + static_cast<std::uint64_t>(n) > limit) {
      // An error without text means "over the limit"; the caller, which knows the command, words
      // that refusal.
      return Err(std::optional<std::string>());
    }
    out.insert(out.end(), piece, piece + n);
  }
}

}  // namespace

Result<Body, Failure> take_body(std::string_view command, GInputStream* stream, bool json,
                                std::vector<Header> headers,
                                std::optional<std::string_view> content_length) {
  const std::uint64_t limit = json ? kMaxJsonBody : store::kMaxChunkSize;
  std::optional<std::uint64_t> length = parse_length(content_length);
  // A Content-Length that does not parse counts as absent, so the stream is asked instead.
  if (!length && stream) length = stream_size(stream);

  RawBody raw;
  raw.headers = std::move(headers);
  // The headers must already be in raw here. This check precedes the general limit, so a bad chunk
  // header is reported even when the body is also too large.
  if (!json && command == "files_put") HOLLYVANE_TRY(check_chunk(raw, length));
  if (length && *length > limit) return Err(too_large(command, json, limit, length));

  std::vector<std::uint8_t> bytes;
  // A null stream is accepted and gives an empty body.
  if (stream) {
    auto read = read_capped(stream, limit, length);
    if (!read) {
      auto error = std::move(read).error();
      if (error) return Err(failed(*error));
      // The size is passed as none because reading stopped at the limit and the full length is
      // unknown.
      return Err(too_large(command, json, limit, std::nullopt));
    }
    bytes = std::move(read).value();
  }
  if (json) return Body(JsonBody{std::string(bytes.begin(), bytes.end())});
  raw.bytes = std::move(bytes);
  return Body(std::move(raw));
}

}  // namespace hollyvane::desktop
