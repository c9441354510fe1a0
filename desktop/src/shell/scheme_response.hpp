// Finishing a request of one of the shell's URL schemes.
#pragma once

#include <webkit2/webkit2.h>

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

// Must run on the main thread.
void finish_request(WebKitURISchemeRequest* request, SchemeResponse response);

}  // namespace hollyvane::desktop
