// Figures of the command bridge, measured in the real web view (the app under
// WebKitWebDriver; under Xvfb when there is no display):
//   - the round trip of store_get_meta (p50 / p99),
//   - store_put_cells of 1000 cells through the bridge against the store itself,
//   - files_put of a 256 MiB file in 8 MiB chunks against writing and fsyncing
//     the same bytes directly.
// A benchmark, never a test: it prints figures and judges nothing.
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "e2e/webdriver.hpp"
#include "hollyvane/store/file_store.hpp"
#include "hollyvane/store/store.hpp"
#include "testkit/temp_dir.hpp"

namespace fs = std::filesystem;
using hollyvane::desktop::testing::Session;
using hollyvane::desktop::testing::WebDriverServer;
using hollyvane::testkit::TempDir;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCells = 1000;
constexpr int kPutRounds = 30;
constexpr std::size_t kFileSize = 256u << 20;
constexpr std::size_t kChunk = 8u << 20;

json ok(const json& answer, const char* what) {
  if (!answer.contains("ok")) {
    std::fprintf(stderr, "bench_desktop: %s failed: %s\n", what, answer.dump().c_str());
    std::exit(1);
  }
  return answer["ok"];
}

std::vector<hollyvane::store::Cell> bench_cells(int round) {
  std::vector<hollyvane::store::Cell> cells;
  for (int i = 0; i < kCells; ++i) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%015d:%05d:bench", 1765000000 + round, i % 99999);
    cells.push_back({"task", "task-" + std::to_string(i / 4), "field_" + std::to_string(i % 4),
                     json("value " + std::to_string(i) + " of round " + std::to_string(round)),
                     stamp, true});
  }
  return cells;
}

double direct_put_cells_ms(const fs::path& dir) {
  auto store = hollyvane::store::Store::open(dir / "direct.db");
  if (!store) {
    std::fprintf(stderr, "bench_desktop: %s\n", store.error().text().c_str());
    std::exit(1);
  }
  (void)store->put_cells(bench_cells(-1));  // warm
  double total = 0;
  for (int round = 0; round < kPutRounds; ++round) {
    auto cells = bench_cells(round);
    auto start = Clock::now();
    auto put = store->put_cells(cells);
    total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!put) std::exit(1);
  }
  return total / kPutRounds;
}

double direct_write_seconds(const fs::path& dir) {
  std::vector<unsigned char> chunk(kChunk);
  for (std::size_t i = 0; i < chunk.size(); ++i)
    chunk[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  auto start = Clock::now();
  int fd = ::open((dir / "direct.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  for (std::size_t done = 0; done < kFileSize; done += kChunk) {
    if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) std::exit(1);
  }
  ::fsync(fd);
  ::close(fd);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same chunks written through the file store itself, for comparison.
double store_write_seconds(const fs::path& dir) {
  std::vector<std::uint8_t> file(kFileSize);
  for (std::size_t i = 0; i < file.size(); ++i)
    file[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  unsigned char digest[32];
  crypto_hash_sha256(digest, file.data(), file.size());
  std::string hash;
  for (unsigned char b : digest) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    hash += hex;
  }
  hollyvane::store::FileStore files(dir / "files");
  auto start = Clock::now();
  for (std::size_t offset = 0; offset < kFileSize; offset += kChunk) {
    auto put = files.write_chunk(hash, offset, kFileSize, true,
                                 std::span<const std::uint8_t>(file.data() + offset, kChunk));
    if (!put) {
      std::fprintf(stderr, "bench_desktop: %s\n", put.error().text().c_str());
      std::exit(1);
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("HOLLYVANE_BENCH_XVFB")) {
    // No display: run again under a virtual one.
    setenv("HOLLYVANE_BENCH_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1400x1000x24")};
    for (int i = 0; i < argc; ++i)
      args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execvp("xvfb-run", args.data());
    std::perror("bench_desktop: xvfb-run");
    return 1;
  }

  TempDir home;
  fs::create_directories(home.path() / "cache");
  WebDriverServer server({{"HOME", home.path().string()},
                          {"XDG_DATA_HOME", (home.path() / "data").string()},
                          {"XDG_CACHE_HOME", (home.path() / "cache").string()}});
  Session app(server, HOLLYVANE_DESKTOP_BINARY, {"--automation"});
  app.set_script_timeout(600000);
  // The static page of the app's origin: the web app does not run there, so
  // every call measured is the benchmark's own.
  app.navigate("hollyvane://localhost/privacy.html");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ok(app.await("await invoke('account_open', { accountId: 'bench' }); await "
               "invoke('store_set_meta', { key: 'cursor', value: 42 });"),
     "account_open");

  // 1. Round trip. The page's clock ticks in whole milliseconds, so each
  // sample times a batch of calls.
  json trips = ok(app.await(R"(
    const batch = 20, samples = 1000;
    for (let i = 0; i < 500; i++) await invoke('store_get_meta', { key: 'cursor' });
    const perCall = [];
    const start = performance.now();
    for (let s = 0; s < samples; s++) {
      const t0 = performance.now();
      for (let i = 0; i < batch; i++) await invoke('store_get_meta', { key: 'cursor' });
      perCall.push((performance.now() - t0) * 1000 / batch);
    }
    const mean = (performance.now() - start) * 1000 / (batch * samples);
    perCall.sort((a, b) => a - b);
    return { p50: perCall[Math.floor(samples * 0.5)], p99: perCall[Math.floor(samples * 0.99)], mean, calls: batch * samples };
  )"),
                  "round trip");

  // 2. 1000 cells through the bridge.
  json put = ok(app.await(R"(
    const cells = (round) => Array.from({ length: 1000 }, (_, i) => ({ t: 'task', id: 'task-' + Math.floor(i / 4),
      f: 'field_' + (i % 4), v: 'value ' + i + ' of round ' + round,
      h: String(1765000000 + round).padStart(15, '0') + ':' + String(i % 99999).padStart(5, '0') + ':bench', dirty: 1 }));
    await invoke('store_put_cells', { cells: cells(-1) });
    let total = 0;
    for (let round = 0; round < 30; round++) {
      const batch = cells(round);
      const t0 = performance.now();
      await invoke('store_put_cells', { cells: batch });
      total += performance.now() - t0;
    }
    return { ms: total / 30 };
  )"),
                "put cells");

  // 3. A 256 MiB attachment in 8 MiB chunks, as the page's writer sends it.
  json file = ok(app.await(R"(
    const size = 256 * 1024 * 1024, chunk = 8 * 1024 * 1024;
    const bytes = new Uint8Array(size);
    const words = new Uint32Array(bytes.buffer);
    let x = 2463534242;
    for (let i = 0; i < words.length; i++) { x ^= x << 13; x ^= x >>> 17; x ^= x << 5; words[i] = x >>> 0; }
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    const hash = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
    const t0 = performance.now();
    let reply = null;
    for (let offset = 0; offset < size; offset += chunk) {
      reply = await invoke('files_put', bytes.subarray(offset, offset + chunk), { headers: {
        'x-hollyvane-hash': hash, 'x-hollyvane-offset': String(offset),
        'x-hollyvane-size': String(size), 'x-hollyvane-pending': '1' } });
      if (reply.complete) break;
    }
    return { seconds: (performance.now() - t0) / 1000, complete: reply.complete };
  )"),
                 "files_put");

  TempDir direct;
  double store_ms = direct_put_cells_ms(direct.path());
  double write_s = direct_write_seconds(direct.path());
  double store_s = store_write_seconds(direct.path());
  double bridge_s = file["seconds"].get<double>();
  double mib = static_cast<double>(kFileSize) / (1 << 20);

  std::printf("desktop bridge, measured in the real web view\n");
  std::printf(
      "  store_get_meta round trip: p50 %.0f us, p99 %.0f us, mean %.0f us (%d calls, timed in "
      "batches of 20; target p50 < 1000 us)\n",
      trips["p50"].get<double>(), trips["p99"].get<double>(), trips["mean"].get<double>(),
      trips["calls"].get<int>());
  std::printf(
      "  store_put_cells, 1000 cells: bridge %.2f ms, store directly %.2f ms, ratio %.2f (target "
      "<= 1.5)\n",
      put["ms"].get<double>(), store_ms, put["ms"].get<double>() / store_ms);
  std::printf(
      "  files_put, 256 MiB in 8 MiB chunks: bridge %.2f s (%.0f MiB/s%s), write+fsync directly "
      "%.2f s (%.0f MiB/s), ratio %.2f (target <= 2)\n",
      bridge_s, mib / bridge_s, file["complete"].get<bool>() ? "" : ", INCOMPLETE", write_s,
      mib / write_s, bridge_s / write_s);
  std::printf("    (the file store alone, same chunks, verified and published: %.2f s)\n", store_s);
  return 0;
}
