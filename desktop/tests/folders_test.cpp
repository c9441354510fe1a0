// Where the data go: XDG base directories, else the home directory.
#include <gtest/gtest.h>

#include <map>

#include "app/folders.hpp"

namespace hollyvane::desktop {
namespace {

// The lambda holds its own copy of the map, so the lookup stays valid after this call returns.
// Names not in the map count as unset, which keeps the real environment out of the test.
EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(AppFolders, XdgThenHome) {
  auto xdg = resolve_app_folders(
      "app.test",
      env_of({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/x/data"}, {"XDG_CACHE_HOME", "/x/cache"}}));
  ASSERT_TRUE(xdg.ok());
  EXPECT_EQ(xdg->data_dir, "/x/data/app.test");
  EXPECT_EQ(xdg->local_data_dir, xdg->data_dir);
  // The web view's data sit in a WebKit folder next to the app's data folder, not inside it.
  EXPECT_EQ(xdg->webview_data_dir, "/x/data/WebKit/app.test");
  EXPECT_EQ(xdg->webview_cache_dir, "/x/cache/app.test");
  EXPECT_EQ(xdg->home, "/home/u");

  // A relative XDG value does not count.
  auto home =
      resolve_app_folders("app.test", env_of({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel/data"}}));
  // XDG_CACHE_HOME is unset here, so one call covers both ways to the home directory.
  ASSERT_TRUE(home.ok());
  EXPECT_EQ(home->data_dir, "/home/u/.local/share/app.test");
  EXPECT_EQ(home->webview_cache_dir, "/home/u/.cache/app.test");
}

}  // namespace
}  // namespace hollyvane::desktop
