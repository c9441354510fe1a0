// HTTP GET for the updater, through libcurl: HTTPS only, except plain HTTP to
// a loopback host (tests run a feed on 127.0.0.1). A failure keeps libcurl's
// own text, so that the page can tell a network problem from the rest.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hollyvane/result.hpp"

namespace hollyvane::desktop::update {

struct FetchOptions {
  // The whole request's limit; zero for none.
  std::chrono::milliseconds timeout{0};
  // Gives up when no byte arrived for this long.
  std::chrono::milliseconds stall{30000};
  std::uint64_t max_bytes = 1 << 20;
  // Called once the headers arrived, with the length when the server said it.
  std::function<void(std::optional<std::uint64_t> length)> on_start;
  // Called with each chunk's length as it arrives.
  std::function<void(std::size_t length)> on_chunk;
};

struct FetchResult {
  long status = 0;
  std::vector<std::uint8_t> body;
};

// Whether the address may be fetched: https, or http to localhost,
// 127.0.0.0/8 or [::1].
bool allowed_url(const std::string& url);

Result<FetchResult, std::string> fetch(const std::string& url, const FetchOptions& options);

}  // namespace hollyvane::desktop::update
