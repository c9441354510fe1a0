// What the page's updater learns from the native side.
#include <gtest/gtest.h>

#include "update/update_context.hpp"

namespace hollyvane::desktop {
namespace {

using nlohmann::json;

TEST(UpdateContext, Table) {
  const std::string feed = "https://hollyvane.app/download/latest.json";
  const std::optional<std::string> build = "/work/build/desktop/hollyvane";
  const std::optional<std::string> bundle = "/Applications/Hollyvane.app/Contents/MacOS/hollyvane";
  struct Case {
    const char* what;
    json updater;
    std::optional<std::string> exe;
    std::optional<std::string> endpoint;
    const char* install;
  };
  const Case cases[] = {
      {"configured", {{"endpoints", {feed}}, {"pubkey", "a2V5"}}, build, feed, "other"},
      {"bundle", {{"endpoints", {feed}}, {"pubkey", "a2V5"}}, bundle, feed, "app"},
      {"bundle case matters",
       {{"pubkey", "k"}},
       "/Applications/H.APP/Contents/MacOS/h",
       std::nullopt,
       "other"},
      {"no path", {{"endpoints", {feed}}, {"pubkey", "a2V5"}}, std::nullopt, feed, "other"},
      {"later endpoints ignored",
       {{"endpoints", {feed, "https://b"}}, {"pubkey", "k"}},
       build,
       feed,
       "other"},
      {"blank key", {{"endpoints", {feed}}, {"pubkey", "  \t "}}, build, std::nullopt, "other"},
      {"empty key", {{"endpoints", {feed}}, {"pubkey", ""}}, build, std::nullopt, "other"},
      {"no key", {{"endpoints", {feed}}}, build, std::nullopt, "other"},
      {"key not text", {{"endpoints", {feed}}, {"pubkey", 5}}, build, std::nullopt, "other"},
      {"no endpoints",
       {{"endpoints", json::array()}, {"pubkey", "k"}},
       build,
       std::nullopt,
       "other"},
      {"first not text", {{"endpoints", {5, feed}}, {"pubkey", "k"}}, build, std::nullopt, "other"},
      {"first empty", {{"endpoints", {"", feed}}, {"pubkey", "k"}}, build, std::nullopt, "other"},
      {"endpoints not a list",
       {{"endpoints", feed}, {"pubkey", "k"}},
       build,
       std::nullopt,
       "other"},
      {"section not an object", json::array(), build, std::nullopt, "other"},
  };
  for (const Case& c : cases) {
    UpdateContext context = update_context(c.updater, "0.6.0", c.exe);
    EXPECT_EQ(context.endpoint, c.endpoint) << c.what;
    EXPECT_EQ(context.install, c.install) << c.what;
    EXPECT_EQ(context.version, "0.6.0") << c.what;
  }
}

TEST(UpdateContext, JsonKeysInOrder) {
  EXPECT_EQ(to_json({std::string("https://e/\"x\""), "other", "0.6.0"}),
            R"({"endpoint":"https://e/\"x\"","install":"other","version":"0.6.0"})");
  EXPECT_EQ(to_json({std::nullopt, "app", "0.6.0"}),
            R"({"endpoint":null,"install":"app","version":"0.6.0"})");
  auto exe = current_exe_path();
  ASSERT_TRUE(exe);
  EXPECT_NE(exe->find("desktop_tests"), std::string::npos);
}

}  // namespace
}  // namespace hollyvane::desktop
