// A call's body as the bridge takes it from a request: what the call declares
// is checked before a byte is read, and the bytes are read in pieces up to the
// most the call may send, so a body over its limit never reaches memory.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/bridge.hpp"
#include "hollyvane/result.hpp"

namespace hollyvane::desktop {

// JSON arguments of one call at most: far above any real call (a save of a
// thousand cells of generous values), far below what memory holds.
inline constexpr std::uint64_t kMaxJsonBody = 256ull * 1024 * 1024;

// The body of a call to `command`: JSON arguments, or raw bytes with the
// request's `headers`. `content_length` is the request's header, if any.
//
// Refused before reading, with the text the call would get later: a body
// whose declared length (Content-Length, else the stream's own size) is over
// the limit (16 MiB for raw bytes, one chunk; kMaxJsonBody for JSON); for
// files_put, chunk headers that do not read, a file over the 1 GiB limit, or
// a chunk that runs past its file. Refused while reading: more bytes than the
// limit (none of them kept), or a stream that fails.
Result<Body, Failure> take_body(std::string_view command, GInputStream* stream, bool json,
                                std::vector<Header> headers,
                                std::optional<std::string_view> content_length);

}  // namespace hollyvane::desktop
