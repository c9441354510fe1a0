/*
 * Decides whether a bridge call is let through, by comparing its origin and token with the values
 * fixed at construction. Requests bring their origin ready-made, while for messages it is derived
 * from the page's address. Both paths share one token comparison.
 */
#include "bridge/guard.hpp"

#include "nav/policy.hpp"

namespace hollyvane::desktop {

bool BridgeGuard::token_matches(std::string_view token) const {
  // An empty stored token matches nothing, otherwise a call with an empty token would pass.
  if (token_.empty() || token.size() != token_.size()) return false;
  unsigned char diff = 0;  // the same time whatever matches
  for (std::size_t i = 0; i < token.size(); ++i) {
    // Differences are gathered without an early exit, so timing does not reveal the first wrong
    // byte.
    diff |= static_cast<unsigned char>(token[i] ^ token_[i]);
  }
  return diff == 0;
}

bool BridgeGuard::allows_request(std::optional<std::string_view> origin,
                                 std::optional<std::string_view> token) const {
  return origin && *origin == app_origin_ && token && token_matches(*token);
}

bool BridgeGuard::allows_message(std::optional<std::string_view> page_url,
                                 std::string_view token) const {
  if (!page_url || !token_matches(token)) return false;
  auto origin = url_origin(*page_url);
  return origin && *origin == app_origin_;
}

std::optional<BridgeMessage> split_bridge_message(std::string_view text) {
  auto first = text.find('\n');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = text.find('\n', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // Only the first two newlines split; later ones stay in the arguments. The views point into the
  // caller's text.
  return BridgeMessage{text.substr(0, first), text.substr(first + 1, second - first - 1),
                       text.substr(second + 1)};
}

}  // namespace hollyvane::desktop
