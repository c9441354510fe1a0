// Who may use the command bridge: only the app's own page. A call must come
// from the app's origin and carry the launch's bridge token, which only the
// script injected into the app's own pages knows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hollyvane::desktop {

class BridgeGuard {
 public:
  BridgeGuard(std::string app_origin, std::string token)
      : app_origin_(std::move(app_origin)), token_(std::move(token)) {}

  const std::string& app_origin() const { return app_origin_; }

  // A request on the IPC scheme: its Origin and bridge-token headers.
  bool allows_request(std::optional<std::string_view> origin,
                      std::optional<std::string_view> token) const;
  // A script message: the web view's current address and the message's token.
  bool allows_message(std::optional<std::string_view> page_url, std::string_view token) const;

 private:
  bool token_matches(std::string_view token) const;

  std::string app_origin_;
  std::string token_;
};

// A script message "<token>\n<command>\n<arguments as JSON>".
struct BridgeMessage {
  std::string_view token;
  std::string_view command;
  std::string_view args;
};
std::optional<BridgeMessage> split_bridge_message(std::string_view text);

}  // namespace hollyvane::desktop
