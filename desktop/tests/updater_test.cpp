// The shell's updater: versions, the feed, minisign signatures made by the
// real `minisign` at test time, fetching from a local server, unpacking
// safely and swapping the bundle; then the plugin commands end to end.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/command_harness.hpp"
#include "support/http_server.hpp"
#include "support/release_kit.hpp"
#include "update/http_fetch.hpp"
#include "update/install.hpp"
#include "update/minisign.hpp"
#include "update/unpack.hpp"
#include "update/updater.hpp"
#include "update/version.hpp"

namespace hollyvane::desktop {
namespace {

namespace fs = std::filesystem;
namespace kit = hollyvane::desktop::testing;
using namespace update;
using kit::HttpServer;
using kit::SigningKey;
using kit::TarEntry;
using testkit::read_file;
using testkit::TempDir;
using testkit::write_file;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(UpdaterVersion, OrdersLikeSemanticVersions) {
  const std::pair<const char*, const char*> ascending[] = {
      {"0.6.0", "0.6.1"},
      {"0.6.9", "0.10.0"},
      {"1.0.0-alpha", "1.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.2", "1.0.0-alpha.10"},
      {"1.0.0-1", "1.0.0-alpha"},
      {"v0.6.0", "0.7.0"},
      {"0.6.0+build.9", "0.6.1"},
  };
  for (auto [lower, higher] : ascending) {
    SCOPED_TRACE(std::string(lower) + " < " + higher);
    auto a = parse_version(lower), b = parse_version(higher);
    ASSERT_TRUE(a && b);
    EXPECT_LT(a->compare(*b), 0);
    EXPECT_GT(b->compare(*a), 0);
  }
  EXPECT_EQ(parse_version("1.2.3+x")->compare(*parse_version("1.2.3")), 0);
  for (const char* bad : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b"}) {
    EXPECT_FALSE(parse_version(bad)) << bad;
  }
}

std::string feed(const std::string& version, const std::string& url, const std::string& signature) {
  return nlohmann::json{{"version", version},
                        {"notes", "Faster sync"},
                        {"pub_date", "2025-01-02T03:04:05Z"},
                        {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}}
      .dump();
}

TEST(UpdaterFeed, OffersOnlyANewerReleaseAndRefusesUnusableFeeds) {
  auto newer = parse_feed(feed("0.7.0", "https://x/a.tar.gz", "c2ln"), "0.6.0", kTarget);
  ASSERT_TRUE(newer) << newer.error();
  ASSERT_TRUE(*newer);
  EXPECT_EQ((*newer)->version, "0.7.0");
  EXPECT_EQ((*newer)->current_version, "0.6.0");
  EXPECT_EQ((*newer)->notes, "Faster sync");
  EXPECT_EQ((*newer)->date, "2025-01-02T03:04:05Z");
  EXPECT_EQ((*newer)->url, "https://x/a.tar.gz");

  for (const char* same_or_older : {"0.6.0", "0.5.9", "0.6.0-beta.1"}) {
    auto none = parse_feed(feed(same_or_older, "", ""), "0.6.0", kTarget);
    ASSERT_TRUE(none) << none.error();
    EXPECT_FALSE(*none) << same_or_older;
  }
  const std::string unusable[] = {
      "not json",
      "[1]",
      R"({"notes":"x"})",
      R"({"version":"soon"})",
      R"({"version":"0.7.0","platforms":{"darwin-aarch64":{"url":"u","signature":"s"}}})",
      R"({"version":"0.7.0","platforms":{"linux-x86_64":{"url":"u"}}})",
  };
  for (const std::string& text : unusable) {
    auto bad = parse_feed(text, "0.6.0", kTarget);
    ASSERT_FALSE(bad) << text;
    EXPECT_TRUE(bad.error().starts_with(kNoValidFeed)) << bad.error();
  }
}

TEST(UpdaterSettingsFrom, NeedsAKeyAndAFirstEndpoint) {
  auto on = settings_from({{"endpoints", {"https://a/latest.json", "https://b"}}, {"pubkey", "k"}},
                          "1.0.0");
  EXPECT_EQ(on.endpoint, "https://a/latest.json");
  EXPECT_TRUE(on.require_signed_version);
  EXPECT_FALSE(settings_from({{"endpoints", {"https://a"}}, {"pubkey", "  "}}, "1").endpoint);
  EXPECT_FALSE(settings_from({{"endpoints", {1, "https://b"}}, {"pubkey", "k"}}, "1").endpoint);
  EXPECT_FALSE(settings_from({{"requireSignedVersion", false}}, "1").require_signed_version);
}

TEST(UpdaterSignature, AcceptsOnlyTheKeysSignatureNamingTheVersion) {
  SigningKey key, other;
  const std::string archive = kit::tar_gz(kit::bundle_entries("0.7.0"));
  const std::string good = key.sign(archive, "version:0.7.0");
  struct Case {
    const char* name;
    std::string pubkey, signature, bytes;
    std::optional<std::string> version;
    const char* error;  // a part of the error text, or null for success
  };
  std::string tampered_comment = [&] {
    // Same signature lines, another trusted comment.
    std::string file;
    std::vector<std::uint8_t> raw(good.size());
    std::size_t len = 0;
    sodium_base642bin(raw.data(), raw.size(), good.data(), good.size(), nullptr, &len, nullptr,
                      sodium_base64_VARIANT_ORIGINAL);
    file.assign(raw.begin(), raw.begin() + static_cast<long>(len));
    auto at = file.find("version:0.7.0");
    file.replace(at, 13, "version:0.8.0");
    return kit::base64(file);
  }();
  std::string tampered_archive = archive;
  tampered_archive[tampered_archive.size() / 2] ^= 1;
  const Case cases[] = {
      {"good, prehashed", key.pubkey(), good, archive, "0.7.0", nullptr},
      {"good, legacy", key.pubkey(), key.sign(archive, "version:0.7.0", true), archive, "0.7.0",
       nullptr},
      {"among other words", key.pubkey(), key.sign(archive, "timestamp:1 version:0.7.0 file:x"),
       archive, "0.7.0", nullptr},
      {"version not required", key.pubkey(), key.sign(archive, "anything"), archive, std::nullopt,
       nullptr},
      {"tampered archive", key.pubkey(), good, tampered_archive, "0.7.0", "signature"},
      {"tampered comment", key.pubkey(), tampered_comment, archive, "0.8.0", "signature"},
      {"another key", other.pubkey(), good, archive, "0.7.0",
       "signature was made with another key"},
      {"version not named", key.pubkey(), key.sign(archive, "hollyvane release"), archive, "0.7.0",
       "signed for version"},
      {"another version", key.pubkey(), key.sign(archive, "version:0.7.01"), archive, "0.7.0",
       "signed for version"},
      {"not a signature", key.pubkey(), kit::base64("hello"), archive, "0.7.0", "signature"},
      {"not a key", kit::base64("hello"), good, archive, "0.7.0", "public key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = verify_release(c.pubkey, c.signature, bytes_of(c.bytes), c.version);
    if (!c.error) {
      EXPECT_TRUE(checked) << checked.error();
    } else {
      ASSERT_FALSE(checked);
      EXPECT_TRUE(contains(checked.error(), c.error)) << checked.error();
    }
  }
}

TEST(UpdaterFetch, OnlyHttpsOrLoopbackHttp) {
  for (const char* ok : {"https://hollyvane.app/x", "http://127.0.0.1:9/x", "http://localhost:1/",
                         "http://[::1]:2/", "http://127.200.3.4/"}) {
    EXPECT_TRUE(allowed_url(ok)) << ok;
  }
  for (const char* no : {"http://hollyvane.app/x", "file:///etc/passwd", "ftp://127.0.0.1/",
                         "http://127.0.0.1.evil.test/", "http://10.0.0.1/", "nonsense"}) {
    EXPECT_FALSE(allowed_url(no)) << no;
  }
}

// A feed server with a signed release of 0.7.0.
struct ReleaseServer {
  SigningKey key;
  HttpServer server;
  std::string archive = kit::tar_gz(kit::bundle_entries("0.7.0"));

  ReleaseServer() { publish(archive, key.sign(archive, "version:0.7.0")); }
  void publish(const std::string& bytes, const std::string& signature,
               const std::string& version = "0.7.0") {
    server.set("/app.tar.gz", bytes);
    server.set("/latest.json", feed(version, server.url("/app.tar.gz"), signature));
  }
  UpdaterSettings settings() const {
    UpdaterSettings s;
    s.endpoint = server.url("/latest.json");
    s.pubkey = key.pubkey();
    s.current_version = "0.6.0";
    s.check_timeout = std::chrono::milliseconds(1500);
    s.stall = std::chrono::milliseconds(1500);
    return s;
  }
};

TEST(UpdaterCheck, FindsDownloadsAndChecksTheRelease) {
  ReleaseServer r;
  auto found = check(r.settings());
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(*found);
  std::optional<std::uint64_t> length;
  std::uint64_t received = 0;
  auto bytes = download(r.settings(), **found,
                        {[&](auto l) { length = l; }, [&](std::size_t n) { received += n; }});
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(length, r.archive.size());
  EXPECT_EQ(received, r.archive.size());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), r.archive);

  auto current = r.settings();
  current.current_version = "0.7.0";
  auto none = check(current);
  ASSERT_TRUE(none) << none.error();
  EXPECT_FALSE(*none);
}

TEST(UpdaterCheck, FailuresSayWhatKindTheyAre) {
  ReleaseServer r;
  struct Case {
    const char* name;
    std::function<void(ReleaseServer&, UpdaterSettings&)> arrange;
    std::vector<std::string> any_of;  // the error holds one of these
  };
  const Case cases[] = {
      {"feed 404",
       [](ReleaseServer& r, UpdaterSettings&) {
         r.server.set("/latest.json", HttpServer::Answer{404, "no"});
       },
       {kNoValidFeed}},
      {"bad JSON",
       [](ReleaseServer& r, UpdaterSettings&) { r.server.set("/latest.json", "{oops"); },
       {kNoValidFeed}},
      {"refused",
       [](ReleaseServer&, UpdaterSettings& s) {
         HttpServer gone;
         s.endpoint = gone.url("/latest.json");  // closed when `gone` ends
       },
       {"connect", "Connect"}},
      {"stalled",
       [](ReleaseServer& r, UpdaterSettings&) {
         r.server.set("/latest.json", HttpServer::Answer{200, "", true});
       },
       {"timed out", "Timeout"}},
      {"plain http elsewhere",
       [](ReleaseServer&, UpdaterSettings& s) { s.endpoint = "http://hollyvane.app/latest.json"; },
       {"HTTPS only"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseServer fresh;
    UpdaterSettings s = fresh.settings();
    c.arrange(fresh, s);
    auto found = check(s);
    ASSERT_FALSE(found);
    bool matched = false;
    for (const auto& part : c.any_of)
      matched |= contains(found.error(), part);
    EXPECT_TRUE(matched) << found.error();
  }
}

TEST(UpdaterDownload, KeepsNothingThatFailsItsSignature) {
  ReleaseServer r;
  std::string tampered = r.archive;
  tampered.back() ^= 0x55;
  r.server.set("/app.tar.gz", tampered);
  auto found = check(r.settings());
  ASSERT_TRUE(found && *found);
  auto bytes = download(r.settings(), **found, {});
  ASSERT_FALSE(bytes);
  EXPECT_TRUE(contains(bytes.error(), "signature")) << bytes.error();

  r.server.set("/app.tar.gz", HttpServer::Answer{200, "", true});
  auto stalled = download(r.settings(), **found, {});
  ASSERT_FALSE(stalled);
  EXPECT_TRUE(contains(stalled.error(), "Timeout") || contains(stalled.error(), "timed out"))
      << stalled.error();
}

TEST(UpdaterUnpack, RefusesEntriesOutsideItsFolder) {
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
  };
  const Case refused[] = {
      {"dot-dot", {{"../x", "evil"}}},
      {"inner dot-dot", {{"Hollyvane.app/../../x", "evil"}}},
      {"absolute", {{"/tmp/hollyvane-evil", "evil"}}},
      {"link out",
       {{"Hollyvane.app/", "", AE_IFDIR, 0755},
        {"Hollyvane.app/l", "", AE_IFLNK, 0777, "../../etc"}}},
      {"absolute link", {{"l", "", AE_IFLNK, 0777, "/etc/passwd"}}},
      {"write through a link", {{"d", "", AE_IFLNK, 0777, "."}, {"d/x", "through the link"}}},
      {"hard link out", {{"h", "", AE_IFREG, 0644, "../outside", true}}},
      {"device", {{"dev", "", AE_IFCHR, 0644}}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    fs::create_directories(tmp / "into");
    auto unpacked = unpack_tar_gz(bytes_of(kit::tar_gz(c.entries)), tmp / "into");
    EXPECT_FALSE(unpacked);
    EXPECT_FALSE(fs::exists(tmp / "x"));
    EXPECT_FALSE(fs::exists("/tmp/hollyvane-evil"));
  }

  TempDir tmp;
  fs::create_directories(tmp / "into");
  auto unpacked = unpack_tar_gz(bytes_of(kit::tar_gz(kit::bundle_entries("1.0.0"))), tmp / "into");
  ASSERT_TRUE(unpacked) << unpacked.error();
  const fs::path exe = tmp / "into" / "Hollyvane.app" / "Contents" / "MacOS" / "hollyvane";
  EXPECT_EQ(testkit::mode_of(exe) & 0777, 0755u);
  EXPECT_EQ(read_file(tmp / "into" / "Hollyvane.app" / "Contents" / "Resources" / "current"),
            "version 1.0.0");
  auto damaged = unpack_tar_gz(bytes_of("not an archive at all"), tmp / "into");
  EXPECT_FALSE(damaged);
}

// An installed bundle of 0.6.0 under a folder of its own.
struct Installed {
  TempDir home;
  fs::path bundle = home / "apps" / "Hollyvane.app";
  fs::path exe = bundle / "Contents" / "MacOS" / "hollyvane";
  Installed() {
    fs::create_directories(exe.parent_path());
    write_file(exe, "old program");
    fs::permissions(exe, fs::perms(0755));
  }
  std::vector<std::string> apps() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(home / "apps"))
      out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(UpdaterInstall, SwapsTheBundleInPlace) {
  Installed app;
  EXPECT_EQ(bundle_of(app.exe.string()), app.bundle);
  EXPECT_FALSE(bundle_of("/usr/bin/hollyvane"));
  auto installed =
      install_bundle(app.bundle, bytes_of(kit::tar_gz(kit::bundle_entries("0.7.0"))), "hollyvane");
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(read_file(app.exe), "#!/bin/sh\necho 0.7.0\n");
  EXPECT_EQ(app.apps(), std::vector<std::string>{"Hollyvane.app"});
}

TEST(UpdaterInstall, AFailedSwapLeavesTheOldBundleWhole) {
  using update::testing::SwapStep;
  const std::string archive = kit::tar_gz(kit::bundle_entries("0.7.0"));
  for (SwapStep failing : {SwapStep::MoveOld, SwapStep::MoveNew}) {
    SCOPED_TRACE(static_cast<int>(failing));
    Installed app;
    update::testing::set_swap_hook([&](SwapStep step) {
      // No exchange here: the two renames run, and one of them fails.
      return step == SwapStep::Exchange || step == failing ? EIO : 0;
    });
    auto installed = install_bundle(app.bundle, bytes_of(archive), "hollyvane");
    update::testing::set_swap_hook({});
    ASSERT_FALSE(installed);
    EXPECT_EQ(read_file(app.exe), "old program");
    EXPECT_EQ(app.apps(), std::vector<std::string>{"Hollyvane.app"});
  }

  // An archive without the program is refused before anything moves.
  Installed app;
  auto empty = install_bundle(app.bundle, bytes_of(kit::tar_gz({{"Hollyvane.app/readme", "hi"}})),
                              "hollyvane");
  ASSERT_FALSE(empty);
  EXPECT_TRUE(contains(empty.error(), "Contents/MacOS/hollyvane")) << empty.error();
  EXPECT_EQ(read_file(app.exe), "old program");
  EXPECT_EQ(app.apps(), std::vector<std::string>{"Hollyvane.app"});
}

// --- the plugin commands ---

struct PluginHarness {
  ReleaseServer release;
  Installed app;
  std::unique_ptr<kit::CommandHarness> h;
  int restarts = 0;

  explicit PluginHarness(std::vector<std::string> permissions = {
                             "plugin:updater|check", "plugin:updater|download",
                             "plugin:updater|install", "plugin:updater|download_and_install",
                             "plugin:process|restart", "plugin:resources|close"}) {
    h = std::make_unique<kit::CommandHarness>([&](CommandDeps& deps) {
      deps.updater = {{"endpoints", {release.server.url("/latest.json")}},
                      {"pubkey", release.key.pubkey()},
                      {"requireSignedVersion", true}};
      deps.version = "0.6.0";
      deps.exe_path = app.exe.string();
      deps.permissions = std::move(permissions);
      deps.restart = [this] { ++restarts; };
      deps.updater_timeout = std::chrono::milliseconds(1500);
    });
  }
  Reply call(const std::string& name, nlohmann::json args = nlohmann::json::object()) {
    return h->call(name, Body(JsonBody{args.dump()}));
  }
};

TEST(UpdaterCommands, CheckDownloadInstallAndRestart) {
  PluginHarness p;
  Reply found = p.call("plugin:updater|check");
  ASSERT_TRUE(found.ok()) << found.text;
  auto release = nlohmann::json::parse(found.text);
  EXPECT_EQ(release["version"], "0.7.0");
  EXPECT_EQ(release["currentVersion"], "0.6.0");
  EXPECT_EQ(release["body"], "Faster sync");
  EXPECT_EQ(release["date"], "2025-01-02T03:04:05Z");
  EXPECT_EQ(release["rawJson"]["version"], "0.7.0");

  Reply downloaded = p.call("plugin:updater|download", {{"rid", release["rid"]}, {"onEvent", 7}});
  ASSERT_TRUE(downloaded.ok()) << downloaded.text;
  const auto bytes_rid = nlohmann::json::parse(downloaded.text)["rid"];
  {
    std::lock_guard lock(p.h->window.mutex);
    const auto& events = p.h->window.delivered;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().first, 7u);
    auto started = nlohmann::json::parse(events.front().second);
    EXPECT_EQ(started["event"], "Started");
    EXPECT_EQ(started["data"]["contentLength"], p.release.archive.size());
    std::uint64_t sum = 0;
    for (const auto& [channel, text] : events) {
      auto e = nlohmann::json::parse(text);
      if (e["event"] == "Progress") sum += e["data"]["chunkLength"].get<std::uint64_t>();
    }
    EXPECT_EQ(sum, p.release.archive.size());
    EXPECT_EQ(nlohmann::json::parse(events.back().second)["event"], "Finished");
  }

  Reply installed =
      p.call("plugin:updater|install", {{"rid", release["rid"]}, {"bytesRid", bytes_rid}});
  ASSERT_TRUE(installed.ok()) << installed.text;
  EXPECT_EQ(read_file(p.app.exe), "#!/bin/sh\necho 0.7.0\n");

  EXPECT_TRUE(p.call("plugin:resources|close", {{"rid", release["rid"]}}).ok());
  EXPECT_TRUE(p.call("plugin:resources|close", {{"rid", bytes_rid}}).ok());
  Reply gone = p.call("plugin:updater|download", {{"rid", release["rid"]}});
  EXPECT_EQ(gone.code, ErrorCode::NotFound);

  EXPECT_TRUE(p.call("plugin:process|restart").ok());
  EXPECT_EQ(p.restarts, 1);
}

TEST(UpdaterCommands, ATamperedArchiveChangesNothing) {
  PluginHarness p;
  std::string tampered = p.release.archive;
  tampered[100] ^= 1;
  p.release.server.set("/app.tar.gz", tampered);
  auto release = nlohmann::json::parse(p.call("plugin:updater|check").text);
  Reply both = p.call("plugin:updater|download_and_install", {{"rid", release["rid"]}});
  ASSERT_FALSE(both.ok());
  EXPECT_TRUE(contains(both.text, "signature")) << both.text;
  EXPECT_EQ(read_file(p.app.exe), "old program");
}

TEST(UpdaterCommands, NeedTheirPermission) {
  PluginHarness p({"plugin:updater|check"});
  EXPECT_TRUE(p.call("plugin:updater|check").ok());
  Reply refused = p.call("plugin:process|restart");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.text, "plugin:process|restart not allowed");
  EXPECT_EQ(p.restarts, 0);
  EXPECT_EQ(p.call("plugin:process|exit").code, ErrorCode::UnknownCommand);
}

}  // namespace
}  // namespace hollyvane::desktop
