// Lookup, decoding, content types and the pages' security policy, over a small
// table made here and over the table compiled into the executable.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "assets/assets.hpp"

namespace hollyvane::desktop {
namespace {

class SmallTable {
 public:
  using Files = std::map<std::string, std::string>;
  explicit SmallTable(const Files& files) {
    for (const auto& [path, text] : files) {
      size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
      std::vector<std::uint8_t> packed(size);
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                            reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                            packed.data());
      paths_.push_back(path);
      entries_.push_back({{},
                          static_cast<std::uint32_t>(blob_.size()),
                          static_cast<std::uint32_t>(size),
                          static_cast<std::uint32_t>(text.size())});
      blob_.insert(blob_.end(), packed.begin(), packed.begin() + static_cast<long>(size));
    }
    for (size_t i = 0; i < entries_.size(); ++i)
      entries_[i].path = paths_[i];
    table.entries = entries_;
    table.blob = blob_;
  }
  AssetTable table;
  std::vector<std::uint8_t> blob_;

 private:
  std::vector<std::string> paths_;
  std::vector<AssetEntry> entries_;
};

std::string text_of(const AssetTable& table, const AssetEntry& entry) {
  auto bytes = decode_asset(table, entry);
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : "";
}

TEST(Assets, LookupOrder) {
  SmallTable t(SmallTable::Files{{"/assets/app-1a2b.js", "js"},
                                 {"/docs/index.html", "docs"},
                                 {"/index.html", "app"},
                                 {"/privacy.html", "privacy"},
                                 {"/theme-boot.js", "boot"}});
  struct Case {
    const char* path;
    const char* text;
  };
  const Case cases[] = {
      {"/index.html", "app"},
      {"/", "app"},
      {"", "app"},
      {"/privacy", "privacy"},
      {"/privacy.html", "privacy"},
      {"/docs", "docs"},
      {"/docs/", "docs"},
      {"/theme-boot.js", "boot"},
      {"/assets/app-1a2b.js", "js"},
      {"/notes/0190c3d2-aaaa", "app"},
      {"/assets/gone-9z9z.js", "app"},
      {"/settings?section=x", "app"},
  };
  for (const Case& c : cases) {
    const AssetEntry* e = resolve_asset(t.table, c.path);
    ASSERT_NE(e, nullptr) << c.path;
    EXPECT_EQ(text_of(t.table, *e), c.text) << c.path;
  }
  SmallTable no_index(SmallTable::Files{{"/a.js", "a"}});
  EXPECT_EQ(resolve_asset(no_index.table, "/b"), nullptr);
}

TEST(Assets, DamagedEntryIsAnError) {
  SmallTable t(SmallTable::Files{{"/index.html", std::string(4000, 'x')}});
  t.blob_[t.blob_.size() / 2] ^= 0x55;
  t.blob_.back() ^= 0xff;
  auto decoded = decode_asset(t.table, t.table.entries[0]);
  EXPECT_FALSE(decoded.ok());
}

TEST(Assets, ContentTypes) {
  EXPECT_EQ(content_type("/index.html"), "text/html");
  EXPECT_EQ(content_type("/assets/x-1.js"), "text/javascript");
  EXPECT_EQ(content_type("/assets/x-1.CSS"), "text/css");
  EXPECT_EQ(content_type("/brand/favicon.svg"), "image/svg+xml");
  EXPECT_EQ(content_type("/brand/favicon-32.png"), "image/png");
  EXPECT_EQ(content_type("/fonts/a.woff2"), "font/woff2");
  EXPECT_EQ(content_type("/manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(content_type("/LICENSE"), "application/octet-stream");
  EXPECT_EQ(content_type("/dir.d/file"), "application/octet-stream");
}

TEST(Assets, PolicyText) {
  std::vector<CspDirective> csp = {
      {"default-src", "'self'"}, {"script-src", "'self'"}, {"style-src", "'self' 'unsafe-inline'"}};
  std::vector<std::string> hashes = {"'sha256-a'", "'sha256-b'"};
  EXPECT_EQ(csp_header(csp, hashes),
            "default-src 'self'; script-src 'self' 'sha256-a' 'sha256-b'; style-src 'self' "
            "'unsafe-inline'");
  EXPECT_EQ(csp_header(csp),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'");
}

// The context compiled into the executable.
class BuiltContext : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { context_ = new AppContext(build_context()); }
  static void TearDownTestSuite() { delete context_; }
  static const AppContext& ctx() { return *context_; }
  static AppContext* context_;
};
AppContext* BuiltContext::context_ = nullptr;

TEST_F(BuiltContext, ProductAndMainWindow) {
  EXPECT_EQ(ctx().product_name, "Hollyvane");
  EXPECT_EQ(ctx().version, "0.6.0");
  EXPECT_EQ(ctx().package_name, "hollyvane-desktop");
  auto main = std::find_if(ctx().windows.begin(), ctx().windows.end(),
                           [](auto& w) { return w.label == "main"; });
  ASSERT_NE(main, ctx().windows.end());
  EXPECT_EQ(main->url, "index.html");
  EXPECT_EQ(main->title, "Hollyvane");
  EXPECT_EQ(std::make_pair(main->width, main->height), std::make_pair(1200, 800));
  EXPECT_EQ(std::make_pair(main->min_width, main->min_height), std::make_pair(640, 480));
  EXPECT_TRUE(main->center);
  EXPECT_FALSE(main->drag_drop);
  EXPECT_EQ(ctx().window_icon.width, 32);
  EXPECT_EQ(ctx().window_icon.rgba.size(), 32u * 32u * 4u);
}

TEST_F(BuiltContext, PermissionsAndUpdater) {
  EXPECT_EQ(ctx().permissions.size(), 97u);
  for (const char* name : {"plugin:updater|check", "plugin:updater|download",
                           "plugin:updater|install", "plugin:updater|download_and_install",
                           "plugin:process|restart", "plugin:resources|close"}) {
    EXPECT_NE(std::find(ctx().permissions.begin(), ctx().permissions.end(), name),
              ctx().permissions.end())
        << name;
  }
  EXPECT_EQ(std::find(ctx().permissions.begin(), ctx().permissions.end(), "plugin:process|exit"),
            ctx().permissions.end());
  const auto& updater = ctx().updater;
  ASSERT_TRUE(updater["pubkey"].is_string());
  EXPECT_EQ(updater["pubkey"].get<std::string>().size(), 152u);
  EXPECT_EQ(updater["endpoints"][0].get<std::string>().rfind("https://", 0), 0u);
  EXPECT_TRUE(updater["requireSignedVersion"].get<bool>());
}

TEST_F(BuiltContext, EveryAssetDecodesAndEveryScriptIsHashed) {
  const AssetTable& table = ctx().assets;
  ASSERT_NE(find_asset(table, "/index.html"), nullptr);
  EXPECT_TRUE(
      std::is_sorted(table.entries.begin(), table.entries.end(),
                     [](const AssetEntry& a, const AssetEntry& b) { return a.path < b.path; }));
  size_t scripts = 0;
  for (const AssetEntry& e : table.entries) {
    auto bytes = decode_asset(table, e);
    ASSERT_TRUE(bytes.ok()) << e.path;
    EXPECT_EQ(bytes->size(), e.plain_size);
    if (e.path.ends_with(".js")) ++scripts;
  }
  EXPECT_EQ(table.script_hashes.size(), scripts);
  for (const std::string& hash : table.script_hashes) {
    EXPECT_EQ(hash.size(), 53u);
    EXPECT_EQ(hash.rfind("'sha256-", 0), 0u);
  }

  std::string policy = page_csp(ctx(), "/index.html");
  std::string script_src = policy.substr(policy.find("script-src"));
  script_src = script_src.substr(0, script_src.find(';'));
  EXPECT_EQ(script_src.rfind("script-src 'self'", 0), 0u);
  for (const std::string& hash : table.script_hashes)
    EXPECT_NE(script_src.find(hash), std::string::npos);
  EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline'"), std::string::npos);
  EXPECT_NE(policy.find("connect-src 'self' hollyvane-ipc: https: wss:"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

}  // namespace
}  // namespace hollyvane::desktop
