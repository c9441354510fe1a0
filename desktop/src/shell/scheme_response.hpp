// Finishing a request of one of the shell's URL schemes.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hollyvane::desktop {

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
};

// Answers this large are built beside many short-lived allocations (the
// bulk read of cells builds every cell before encoding them): once one is
// released, malloc's free pages go back to the system instead of staying
// resident for the rest of the run.
inline constexpr std::size_t kTrimAfter = 1 << 20;

// Frees an answer's body; after a large one, trims malloc's arenas.
void release_body(std::vector<std::uint8_t>* body);

// Must run on the main thread.
void finish_request(WebKitURISchemeRequest* request, SchemeResponse response);

}  // namespace hollyvane::desktop
