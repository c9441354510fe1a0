// Only the app's own page, with this launch's token, reaches the commands.
#include <gtest/gtest.h>

#include "bridge/guard.hpp"

namespace hollyvane::desktop {
namespace {

const std::string kToken(64, 'c');

TEST(BridgeGuard, Requests) {
  BridgeGuard guard("hollyvane://localhost", kToken);
  EXPECT_TRUE(guard.allows_request("hollyvane://localhost", kToken));
  EXPECT_FALSE(guard.allows_request("hollyvane://localhost", std::nullopt));
  EXPECT_FALSE(guard.allows_request("hollyvane://localhost", std::string(64, 'd')));
  EXPECT_FALSE(guard.allows_request("hollyvane://localhost", kToken.substr(1)));
  EXPECT_FALSE(guard.allows_request("null", kToken));
  EXPECT_FALSE(guard.allows_request("https://example.com", kToken));
  EXPECT_FALSE(guard.allows_request("hollyvane://localhost.evil", kToken));
  EXPECT_FALSE(guard.allows_request(std::nullopt, kToken));
  BridgeGuard no_token("hollyvane://localhost", "");
  EXPECT_FALSE(no_token.allows_request("hollyvane://localhost", ""));
}

TEST(BridgeGuard, Messages) {
  BridgeGuard guard("hollyvane://localhost", kToken);
  EXPECT_TRUE(guard.allows_message("hollyvane://localhost/index.html", kToken));
  EXPECT_TRUE(guard.allows_message("hollyvane://localhost/notes/1?x#y", kToken));
  EXPECT_FALSE(guard.allows_message("hollyvane://localhost/index.html", "nope"));
  EXPECT_FALSE(guard.allows_message("data:text/html,hi", kToken));
  EXPECT_FALSE(guard.allows_message("about:blank", kToken));
  EXPECT_FALSE(guard.allows_message("https://localhost/", kToken));
  EXPECT_FALSE(guard.allows_message(std::nullopt, kToken));

  BridgeGuard dev("http://localhost:5174", kToken);
  EXPECT_TRUE(dev.allows_message("http://localhost:5174/settings", kToken));
  EXPECT_FALSE(dev.allows_message("http://localhost:5175/", kToken));
}

TEST(BridgeGuard, MessageParts) {
  auto m = split_bridge_message("tok\nstore_get_meta\n{\"key\":\"a\\nb\"}");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->token, "tok");
  EXPECT_EQ(m->command, "store_get_meta");
  EXPECT_EQ(m->args, "{\"key\":\"a\\nb\"}");
  auto raw_newline = split_bridge_message("tok\ncmd\n{\"a\":\n1}");
  ASSERT_TRUE(raw_newline);
  EXPECT_EQ(raw_newline->args, "{\"a\":\n1}");
  EXPECT_FALSE(split_bridge_message("tok\ncmd"));
  EXPECT_FALSE(split_bridge_message(""));
}

}  // namespace
}  // namespace hollyvane::desktop
