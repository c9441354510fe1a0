// The setup step in the toolkit (under Xvfb): the window and web view start
// with the saved background, and a configuration without a main window fails.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "app/app.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop {
namespace {

namespace fs = std::filesystem;

class Setup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = new AppContext(build_context());
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  }
  static void TearDownTestSuite() { delete context_; }

  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_.path() / "cache").c_str(), 1);
  }
  fs::path data_dir() const { return home_.path() / "data" / context_->identifier; }
  void save(const std::string& text) {
    fs::create_directories(data_dir());
    std::ofstream(data_dir() / "window-background", std::ios::binary) << text;
  }

  static AppContext* context_;
  testkit::TempDir home_;
};
AppContext* Setup::context_ = nullptr;

struct Colours {
  GdkRGBA web_view{};
  GdkRGBA window{};
};

Colours colours_of(const MainWindow& window) {
  Colours out;
  webkit_web_view_get_background_color(window.web_view(), &out.web_view);
  GdkRGBA* css = nullptr;
  gtk_style_context_get(gtk_widget_get_style_context(GTK_WIDGET(window.window())),
                        GTK_STATE_FLAG_NORMAL, "background-color", &css, nullptr);
  if (css) {
    out.window = *css;
    gdk_rgba_free(css);
  }
  return out;
}

bool is(const GdkRGBA& c, int r, int g, int b) {
  auto near = [](double v, int want) { return std::abs(v * 255.0 - want) < 0.5; };
  return near(c.red, r) && near(c.green, g) && near(c.blue, b) && c.alpha == 1.0;
}

TEST_F(Setup, SavedBackgroundPaintsWindowAndWebView) {
  save("  #3A7d44\n");
  App app(*context_, LaunchOptions{});
  auto done = app.setup();
  ASSERT_TRUE(done.ok()) << done.error();
  Colours c = colours_of(*app.main_window());
  EXPECT_TRUE(is(c.web_view, 0x3a, 0x7d, 0x44));
  EXPECT_TRUE(is(c.window, 0x3a, 0x7d, 0x44));
  struct stat st {};
  ASSERT_EQ(::stat(data_dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_STREQ(gtk_window_get_title(app.main_window()->window()), "Hollyvane");
}

TEST_F(Setup, NoOrBadColourKeepsTheDefault) {
  for (const char* text : {"", "3a7d44", "#3a7d4444", "#3a7d4"}) {
    if (*text) save(text);
    App app(*context_, LaunchOptions{});
    ASSERT_TRUE(app.setup().ok());
    Colours c = colours_of(*app.main_window());
    EXPECT_TRUE(is(c.web_view, 255, 255, 255)) << text;  // the web view's own default
    EXPECT_FALSE(is(c.window, 0x3a, 0x7d, 0x44)) << text;
  }
}

TEST_F(Setup, MainWindowIsRequired) {
  AppContext context = *context_;
  for (auto& window : context.windows)
    window.label = "Main";
  App app(context, LaunchOptions{});
  auto done = app.setup();
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "hollyvane.conf.json has no main window");
}

}  // namespace
}  // namespace hollyvane::desktop
