// The real executable under Xvfb, driven through WebKitWebDriver: the page's
// bridge, the store behind it, files on disk, the saved window background,
// the navigation policy and the asset host.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "e2e/webdriver.hpp"
#include "support/sha256.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop {
namespace {

using nlohmann::json;
using testing::Session;
using testing::WebDriverServer;
using testkit::mode_of;
using testkit::read_file;
using testkit::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kBinary = HOLLYVANE_DESKTOP_BINARY;
const char* const kAppId = "app.hollyvane.desktop";

class DesktopApp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new TempDir();
    fs::path bin = home_->path() / "bin";
    fs::create_directories(bin);
    fs::create_directories(home_->path() / "cache");
    // Stands in for the system's URL opener: records what it was asked to open.
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_log().string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    server_ = new WebDriverServer({{"HOME", home_->path().string()},
                                   {"XDG_DATA_HOME", (home_->path() / "data").string()},
                                   {"XDG_CACHE_HOME", (home_->path() / "cache").string()},
                                   {"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete home_;
  }

  static fs::path opened_log() { return home_->path() / "opened.log"; }
  static fs::path data_dir() { return home_->path() / "data" / kAppId; }

  std::unique_ptr<Session> start() {
    auto session =
        std::make_unique<Session>(*server_, kBinary, std::vector<std::string>{"--automation"});
    session->set_script_timeout(120000);
    return session;
  }

  // The app's own page runs the web app, which calls commands of its own (it
  // opens a store, paints its theme…). The static privacy page of the same
  // origin runs nothing, so calls made from there are the test's alone. The
  // app page leaves only once its start has settled: on a slow machine a
  // store it opened late would otherwise replace the test's.
  std::unique_ptr<Session> start_quiet() {
    auto session = start();
    session->await(R"(
      while (!document.documentElement.dataset.boot || document.documentElement.dataset.boot === 'loading')
        await new Promise((done) => setTimeout(done, 50));
    )");
    session->navigate("hollyvane://localhost/privacy.html");
    std::this_thread::sleep_for(500ms);  // calls the app sent before it left still land
    return session;
  }

  // The lines the stand-in opener has recorded, once `line` is among them.
  static bool opened(const std::string& line) {
    for (int i = 0; i < 50; ++i) {
      std::string log = read_file(opened_log());
      if (log.find(line + "\n") != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  static TempDir* home_;
  static WebDriverServer* server_;
};
TempDir* DesktopApp::home_ = nullptr;
WebDriverServer* DesktopApp::server_ = nullptr;

json ok(const json& answer) {
  EXPECT_TRUE(answer.contains("ok")) << answer.dump();
  return answer.value("ok", json());
}

TEST_F(DesktopApp, ThePageHostsTheBridge) {
  auto app = start();
  EXPECT_EQ(app->url(), "hollyvane://localhost/index.html");
  json page = app->execute(
      "return [location.origin, isSecureContext, typeof window.__HOLLYVANE__, document.title]");
  EXPECT_EQ(page, (json{"hollyvane://localhost", true, "object", "Hollyvane"}));
  json context = ok(app->await("return await invoke('update_context');"));
  EXPECT_EQ(context["install"], "other");
  EXPECT_EQ(context["version"], "0.6.0");
  EXPECT_TRUE(context["endpoint"].is_string());
  // Shell-module commands answer only when permitted; exiting never is.
  EXPECT_EQ(app->await("return await invoke('plugin:process|exit');")["err"],
            "command plugin:process|exit not found");
  EXPECT_EQ(app->await("return await invoke('Store_all_cells');")["err"],
            "command Store_all_cells not found");
  // A failure carries its code, through script messages and requests alike.
  json codes = ok(app->await(R"(
    const code = (call) => call.then(() => 'answered', (e) => e.code);
    return [await code(invoke('Store_all_cells')),
            await code(invoke('Store_all_cells', { pad: 'x'.repeat(10000) })),
            await code(invoke('store_get_meta', {})),
            await code(invoke('store_get_meta', { pad: 'x'.repeat(10000) }))];
  )"));
  EXPECT_EQ(codes, (json{"unknown_command", "unknown_command", "invalid_args", "invalid_args"}));
}

TEST_F(DesktopApp, StoreRoundTripAndTheFilesOnDisk) {
  auto app = start_quiet();
  json answer = app->await(R"(
    const out = {};
    out.open = await invoke('account_open', { accountId: 'acc-e2e' });
    await invoke('store_put_cells', { cells: [
      { t: 'task', id: 't1', f: 'title', v: 'Water the plants', h: '001765000000000:00000:dev', dirty: 1 },
      { t: 'task', id: 't1', f: 'done', v: false, h: '001765000000000:00001:dev', dirty: true },
    ] });
    out.cells = await invoke('store_all_cells');
    await invoke('docs_put', { meta: { id: 'n1', text: 'hi', rev: 1, serverSv: null, dirty: true }, state: 'AQIDBA==' });
    out.state = await invoke('docs_get_state', { id: 'n1' });
    out.missingState = await invoke('docs_get_state', { id: 'n2' });
    await invoke('config_set', { serverUrl: 'http://127.0.0.1:8787/', token: 'device-token', deviceName: ' Desk ' });
    out.config = await invoke('config_get');
    out.badArgs = await invoke('store_get_meta', {}).catch((e) => ({ code: e.code, message: e.message }));
    return out;
  )");
  json out = ok(answer);
  EXPECT_TRUE(out["open"].is_null());
  ASSERT_EQ(out["cells"].size(), 2u);
  EXPECT_EQ(out["cells"][1]["v"], "Water the plants");
  EXPECT_EQ(out["cells"][0]["dirty"], 1);
  EXPECT_EQ(out["state"], "AQIDBA==");
  EXPECT_TRUE(out["missingState"].is_null());
  EXPECT_EQ(out["config"]["serverUrl"], "http://127.0.0.1:8787");
  EXPECT_EQ(out["config"]["token"], "device-token");
  EXPECT_EQ(out["config"]["deviceName"], "Desk");
  EXPECT_EQ(out["badArgs"], (json{{"code", "invalid_args"},
                                  {"message", "command store_get_meta: missing argument `key`"}}));

  // On disk: the account's database with the schema, a private data folder,
  // a configuration file only the user can read.
  fs::path db = data_dir() / "accounts" / "acc-e2e" / "hollyvane.db";
  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> tables;
  sqlite3_exec(
      conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
      [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
      },
      &tables, nullptr);
  int version = -1;
  sqlite3_exec(
      conn, "PRAGMA user_version",
      [](void* out, int, char** values, char**) {
        *static_cast<int*>(out) = std::atoi(values[0]);
        return 0;
      },
      &version, nullptr);
  sqlite3_close(conn);
  EXPECT_EQ(tables, (std::vector<std::string>{"cells", "doc_meta", "doc_state", "meta"}));
  EXPECT_EQ(version, 1);
  EXPECT_EQ(mode_of(data_dir()), 0700u);
  EXPECT_EQ(mode_of(data_dir() / "accounts" / "acc-e2e"), 0700u);
  EXPECT_EQ(mode_of(data_dir() / "config.json"), 0600u);
  EXPECT_NE(read_file(data_dir() / "config.json").find("\"token\": \"device-token\""),
            std::string::npos);
}

TEST_F(DesktopApp, TwentyMebibyteAttachmentInChunks) {
  auto app = start_quiet();
  json answer = app->await(R"(
    await invoke('account_open', { accountId: 'acc-files' });
    const size = 20 * 1024 * 1024, chunk = 8 * 1024 * 1024;
    const bytes = new Uint8Array(size);
    let x = 12345;
    for (let i = 0; i < size; i++) { x = (Math.imul(x, 1103515245) + 12345) >>> 0; bytes[i] = x >>> 24; }
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    const hash = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
    const replies = [];
    for (let offset = 0; offset < size; offset += chunk) {
      const reply = await invoke('files_put', bytes.subarray(offset, Math.min(offset + chunk, size)), { headers: {
        'x-hollyvane-hash': hash, 'x-hollyvane-offset': String(offset),
        'x-hollyvane-size': String(size), 'x-hollyvane-pending': '1' } });
      replies.push([offset, reply.received, reply.complete]);
      if (reply.complete) break;
    }
    const range = new Uint8Array(await invoke('files_get', { hash, offset: 8388600, length: 16 }));
    const expected = bytes.subarray(8388600, 8388616);
    const tail = new Uint8Array(await invoke('files_get', { hash, offset: size - 3 }));
    const stat = await invoke('files_stat', { hash });
    const missing = await invoke('files_get', { hash: '0'.repeat(64) })
      .catch((e) => ({ code: e.code, message: e.message }));
    return { hash, replies, rangeOk: range.length === 16 && range.every((b, i) => b === expected[i]),
             tail: Array.from(tail), tailExpected: Array.from(bytes.subarray(size - 3)), stat, missing };
  )");
  json out = ok(answer);
  std::string hash = out["hash"];
  EXPECT_EQ(out["replies"],
            (json{{0, 8388608, false}, {8388608, 16777216, false}, {16777216, 20971520, true}}));
  EXPECT_TRUE(out["rangeOk"].get<bool>());
  EXPECT_EQ(out["tail"], out["tailExpected"]);
  EXPECT_EQ(out["stat"], (json{{"hash", hash}, {"size", 20971520}, {"pending", true}}));
  EXPECT_EQ(out["missing"], (json{{"code", "not_found"}, {"message", "not found"}}));

  // Bodies over their limits are refused for what they declare.
  json refused = ok(app->await(R"(
    const put = (bytes, size) => invoke('files_put', bytes, { headers: {
      'x-hollyvane-hash': 'a'.repeat(64), 'x-hollyvane-offset': '0',
      'x-hollyvane-size': String(size), 'x-hollyvane-pending': '0' } })
      .then(() => 'written', (e) => [e.code, e.message]);
    return [await put(new Uint8Array(16 * 1024 * 1024 + 1), 1024 * 1024 * 1024),
            await put(new Uint8Array(1), 2 * 1024 * 1024 * 1024)];
  )"));
  EXPECT_EQ(
      refused,
      json::array({json::array({"invalid_args", "chunk too large (16777217 bytes, max 16777216)"}),
                   json::array({"invalid_args",
                                "file is larger than the 1 GiB limit (2147483648 bytes)"})}));

  fs::path file = data_dir() / "accounts" / "acc-files" / "files" / hash;
  ASSERT_TRUE(fs::is_regular_file(file));
  std::string content = read_file(file);
  EXPECT_EQ(testing::sha256_hex(std::vector<std::uint8_t>(content.begin(), content.end())), hash);
}

// The colour in the middle of a screenshot of a transparent page: the web
// view's own background.
std::array<int, 3> web_view_colour(Session& app) {
  app.navigate("about:blank");
  std::this_thread::sleep_for(300ms);
  auto png = app.screenshot();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader);
  std::array<int, 3> rgb{-1, -1, -1};
  if (image) {
    int w = gdk_pixbuf_get_width(image), h = gdk_pixbuf_get_height(image);
    const guchar* p = gdk_pixbuf_get_pixels(image) + (h / 2) * gdk_pixbuf_get_rowstride(image) +
                      (w / 2) * gdk_pixbuf_get_n_channels(image);
    rgb = {p[0], p[1], p[2]};
  }
  g_object_unref(loader);
  return rgb;
}

std::array<int, 3> rgb_of(const std::string& hex) {
  unsigned r = 0, g = 0, b = 0;
  std::sscanf(hex.c_str(), " #%02x%02x%02x", &r, &g, &b);
  return {static_cast<int>(r), static_cast<int>(g), static_cast<int>(b)};
}

TEST_F(DesktopApp, WindowBackgroundIsPaintedSavedAndUsedAgain) {
  {
    auto app = start_quiet();
    EXPECT_TRUE(ok(app->await("return await invoke('window_background', { color: '#3a7d44' });"))
                    .is_null());
    EXPECT_EQ(app->await("return await invoke('window_background', { color: '#3a7d4' });")["err"],
              "not a #rrggbb colour: #3a7d4");
    EXPECT_EQ(read_file(data_dir() / "window-background"), "#3a7d44");
    EXPECT_EQ(web_view_colour(*app), rgb_of("#3a7d44"));
  }
  // After a restart the web view has the saved colour. The web app paints
  // its own theme as it boots (and saves it), so what shows is whatever the
  // file now holds; the start-up paint itself is checked in the shell tests.
  auto app = start_quiet();
  std::string saved = read_file(data_dir() / "window-background");
  EXPECT_EQ(web_view_colour(*app), rgb_of(saved)) << saved;
}

TEST_F(DesktopApp, WebsiteDataSurvivesARestart) {
  {
    auto app = start_quiet();
    json saved = ok(app->await(R"(
      localStorage.setItem('hollyvane.e2e', 'kept');
      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('hollyvane-e2e', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('things');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      await new Promise((resolve, reject) => {
        const tx = db.transaction('things', 'readwrite');
        tx.objectStore('things').put({ n: 42 }, 'answer');
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      });
      db.close();
      return true;
    )"));
    EXPECT_EQ(saved, true);
  }
  auto app = start_quiet();
  json read = ok(app->await(R"(
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('hollyvane-e2e', 1);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const value = await new Promise((resolve, reject) => {
      const get = db.transaction('things').objectStore('things').get('answer');
      get.onsuccess = () => resolve(get.result);
      get.onerror = () => reject(get.error);
    });
    return { local: localStorage.getItem('hollyvane.e2e'), indexed: value };
  )"));
  EXPECT_EQ(read, (json{{"local", "kept"}, {"indexed", {{"n", 42}}}}));
  EXPECT_FALSE(fs::is_empty(home_->path() / "data" / "WebKit" / kAppId));
}

TEST_F(DesktopApp, OtherOriginsGoToTheBrowser) {
  auto app = start_quiet();
  app->execute(R"(
    const a = document.createElement('a');
    a.href = 'https://example.com/elsewhere?x=1';
    a.textContent = 'elsewhere';
    document.body.appendChild(a);
    a.click();
  )");
  EXPECT_TRUE(opened("https://example.com/elsewhere?x=1"));
  app->execute("window.open('https://example.org/new-window');");
  EXPECT_TRUE(opened("https://example.org/new-window"));
  app->execute(R"(
    const a = document.createElement('a');
    a.href = 'https://example.org/blank-target';
    a.target = '_blank';
    document.body.appendChild(a);
    a.click();
  )");
  EXPECT_TRUE(opened("https://example.org/blank-target"));
  app->execute("location.href = 'https://example.net/assigned';");
  EXPECT_TRUE(opened("https://example.net/assigned"));
  EXPECT_EQ(
      ok(app->await("return await invoke('open_url', { url: 'mailto:someone@example.com' });")),
      nullptr);
  EXPECT_TRUE(opened("mailto:someone@example.com"));
  // A mail link, from the page or a navigation, never asks to attach a file.
  ok(app->await(
      "return await invoke('open_url', { url: 'mailto:a@example.com?attach=/etc/passwd&body=x' "
      "});"));
  EXPECT_TRUE(opened("mailto:a@example.com?body=x"));
  app->execute("location.href = 'mailto:b@example.com?subject=Hi&attach=%2Fetc%2Fshadow';");
  EXPECT_TRUE(opened("mailto:b@example.com?subject=Hi"));
  EXPECT_EQ(app->await("return await invoke('open_url', { url: 'file:///etc/passwd' });")["err"],
            "not a web address");

  std::this_thread::sleep_for(300ms);
  std::string log = read_file(opened_log());
  EXPECT_EQ(log.find("blank-target"), log.rfind("blank-target")) << "opened twice:\n" << log;
  EXPECT_EQ(app->url(), "hollyvane://localhost/privacy.html");
  EXPECT_EQ(app->window_handles().size(), 1u);
}

TEST_F(DesktopApp, EveryRouteGetsTheAppPage) {
  auto app = start_quiet();
  json out = ok(app->await(R"(
    const get = async (path) => { const r = await fetch(path); return { status: r.status, type: r.headers.get('content-type'),
      csp: r.headers.get('content-security-policy'), text: await r.text() }; };
    return { index: await get('/index.html'), missing: await get('/assets/missing-0000.js'),
             route: await get('/notes/0190c3d2-1234'), privacy: await get('/privacy'),
             boot: await get('/theme-boot.js') };
  )"));
  EXPECT_EQ(out["index"]["status"], 200);
  EXPECT_EQ(out["index"]["type"], "text/html");
  EXPECT_EQ(out["missing"]["text"], out["index"]["text"]);
  EXPECT_EQ(out["route"]["text"], out["index"]["text"]);
  EXPECT_NE(out["privacy"]["text"], out["index"]["text"]);
  EXPECT_EQ(out["boot"]["type"], "text/javascript");
  std::string csp = out["index"]["csp"];
  EXPECT_NE(csp.find("script-src 'self' 'sha256-"), std::string::npos) << csp;
  EXPECT_NE(csp.find("object-src 'none'"), std::string::npos) << csp;

  app->navigate("hollyvane://localhost/calendar/2025-01-01");
  EXPECT_EQ(app->execute("return document.title"), "Hollyvane");
  // An inline script is refused by the page's policy.
  EXPECT_EQ(app->execute(R"(
    window.inlineRan = false;
    const s = document.createElement('script');
    s.textContent = 'window.inlineRan = true;';
    document.body.appendChild(s);
    return window.inlineRan;
  )"),
            false);
}

TEST_F(DesktopApp, OnlyTheAppsOriginReachesTheCommands) {
  auto app = start();
  app->navigate("data:text/html,<p>elsewhere</p>");
  json answer = app->await(R"(
    const bridge = typeof window.__HOLLYVANE__;
    const handler = window.webkit.messageHandlers.hollyvane;
    const message = await handler.postMessage('0'.repeat(64) + '\nconfig_get\n{}')
      .then(() => 'answered', (e) => String(e && e.message || e));
    const direct = await fetch('hollyvane-ipc://localhost/config_get', { method: 'POST', body: '{}',
      headers: { 'Content-Type': 'application/json', 'x-hollyvane-bridge': '0'.repeat(64) } })
      .then(() => 'answered', () => 'refused');
    return { bridge, message, direct };
  )");
  EXPECT_EQ(ok(answer),
            (json{{"bridge", "undefined"}, {"message", "forbidden"}, {"direct", "refused"}}));
  // The app's own page without the launch's token is refused as well.
  app->navigate("hollyvane://localhost/");
  answer = app->await(R"(
    const handler = window.webkit.messageHandlers.hollyvane;
    return await handler.postMessage('0'.repeat(64) + '\nconfig_get\n{}').then(() => 'answered', (e) => String(e && e.message || e));
  )");
  EXPECT_EQ(ok(answer), "forbidden");
  app->navigate("hollyvane://localhost/");
  EXPECT_TRUE(ok(app->await("return await invoke('config_get');")).is_object());
}

}  // namespace
}  // namespace hollyvane::desktop
