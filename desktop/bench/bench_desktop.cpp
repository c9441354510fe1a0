// Figures of the command bridge, measured in the real web view (the app under
// WebKitWebDriver; under Xvfb when there is no display):
//   - the round trip of store_get_meta (p50 / p99),
//   - store_put_cells of 1000 cells through the bridge, as JSON and as the
//     columns the page's own encoder writes, against the store itself, with
//     where a columns save spends its time (and the fixed part of a request's
//     trip) and what the same bytes would take as a script message instead,
//   - files_put of a 256 MiB file in 8 MiB chunks against writing and fsyncing
//     the same bytes directly, with the chunks' trip and the file store alone.
// `bench_desktop cells` stops before the file. A benchmark, never a test: it
// prints figures and judges nothing.
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/webdriver.hpp"
#include "hollyvane/store/cell_columns.hpp"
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

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

struct DirectPut {
  double store_ms;   // the store's put_cells: one SQLite transaction
  double decode_ms;  // reading the same cells from their columns
};

DirectPut direct_put_cells(const fs::path& dir) {
  auto store = hollyvane::store::Store::open(dir / "direct.db");
  if (!store) {
    std::fprintf(stderr, "bench_desktop: %s\n", store.error().text().c_str());
    std::exit(1);
  }
  (void)store->put_cells(bench_cells(-1));  // warm
  std::vector<double> puts, decodes;
  for (int round = 0; round < kPutRounds; ++round) {
    auto cells = bench_cells(round);
    auto start = Clock::now();
    auto put = store->put_cells(cells);
    puts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!put) std::exit(1);
    auto columns = hollyvane::store::encode_cell_columns(cells);
    start = Clock::now();
    auto decoded = hollyvane::store::decode_cell_columns(columns);
    decodes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!decoded || decoded->size() != cells.size()) std::exit(1);
  }
  return {median(puts), median(decodes)};
}

// The page's own encoder (bundled from the web source at build time), as a
// script that defines `cellColumns`.
std::string cell_columns_script() {
  std::ifstream in(HOLLYVANE_CELL_COLUMNS_JS);
  std::stringstream text;
  text << in.rdbuf();
  if (!in || text.str().find("encodeCellColumns") == std::string::npos) {
    std::fprintf(stderr, "bench_desktop: no bundled encoder at %s\n", HOLLYVANE_CELL_COLUMNS_JS);
    std::exit(1);
  }
  return text.str() + "\n";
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

  // 2. 1000 cells through the bridge, in both forms the page sends: JSON,
  // and the columns its own encoder writes for a save of 256 cells or more.
  // The rounds take turns, so that a change in the machine's load falls on
  // each form alike. The same bytes refused at once by the shell (they are
  // not columns) time the trip itself: dispatch, request, body and answer.
  json put = ok(app.await(cell_columns_script() + R"(
    const { encodeCellColumns } = cellColumns;
    const cells = (round) => Array.from({ length: 1000 }, (_, i) => ({ t: 'task', id: 'task-' + Math.floor(i / 4),
      f: 'field_' + (i % 4), v: 'value ' + i + ' of round ' + round,
      h: String(1765000000 + round).padStart(15, '0') + ':' + String(i % 99999).padStart(5, '0') + ':bench', dirty: 1 }));
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    // The page's clock ticks in whole milliseconds: each sample times a batch.
    const batch = 5;
    const asJson = [], asColumns = [], encode = [], trip = [], tiny = [], message = [];
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.hollyvane;
    let bytes = 0;
    for (let round = -1; round < 30; round++) {
      const saves = Array.from({ length: batch }, (_, k) => cells(round * batch + k));
      let t0 = performance.now();
      for (const save of saves) await invoke('store_put_cells', { cells: save });
      const jsonMs = (performance.now() - t0) / batch;
      const others = Array.from({ length: batch }, (_, k) => cells(100000 + round * batch + k));
      t0 = performance.now();
      const columns = others.map((save) => encodeCellColumns(save));
      const encodeMs = (performance.now() - t0) / batch;
      for (const save of columns) await invoke('store_put_cells', save);
      const columnsMs = (performance.now() - t0) / batch;
      const refused = columns.map((save) => new Uint8Array(save.length));
      t0 = performance.now();
      for (const save of refused) {
        try {
          await invoke('store_put_cells', save);
          throw new Error('bytes that are not columns were taken');
        } catch (error) {
          if (!/not cell columns/.test(String(error && error.message))) throw error;
        }
      }
      const tripMs = (performance.now() - t0) / batch;
      // The trip's fixed part: a body of 8 bytes, refused the same way.
      t0 = performance.now();
      for (let k = 0; k < batch; k++) {
        try {
          await invoke('store_put_cells', new Uint8Array(8));
          throw new Error('bytes that are not columns were taken');
        } catch (error) {
          if (!/not cell columns/.test(String(error && error.message))) throw error;
        }
      }
      const tinyMs = (performance.now() - t0) / batch;
      // The other transport for comparison: a script message cannot carry the
      // bytes as bytes (a typed array arrives as an object of numbered keys),
      // so the same bytes go as base64 text, refused at once for want of the
      // token.
      t0 = performance.now();
      for (const save of refused) {
        if (!handler || typeof save.toBase64 !== 'function') break;
        try {
          await handler.postMessage('-\nstore_put_cells\n' + save.toBase64());
          throw new Error('a message without the token was answered');
        } catch (error) {
          if (!/forbidden/.test(String(error && error.message !== undefined ? error.message : error))) throw error;
        }
      }
      const messageMs = (performance.now() - t0) / batch;
      if (round < 0) continue;  // warm
      asJson.push(jsonMs); asColumns.push(columnsMs); encode.push(encodeMs); trip.push(tripMs);
      tiny.push(tinyMs);
      message.push(messageMs);
      bytes = columns[0].length;
    }
    return { json: median(asJson), columns: median(asColumns), encode: median(encode), trip: median(trip),
             tiny: median(tiny), message: handler && typeof Uint8Array.prototype.toBase64 === 'function' ? median(message) : null, bytes };
  )"),
                "put cells");

  // 3. A 256 MiB attachment in 8 MiB chunks, as the page's writer sends it;
  // skipped when only the cells are asked for (`bench_desktop cells`).
  const bool cells_only = argc > 1 && std::string(argv[1]) == "cells";
  json file = {{"seconds", 0.0}, {"trip", 0.0}, {"complete", true}};
  if (!cells_only)
    file = ok(app.await(R"(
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
    const seconds = (performance.now() - t0) / 1000;
    // The same chunks' trip alone: bytes the shell reads whole and refuses
    // at once (they are not cell columns).
    const t1 = performance.now();
    for (let offset = 0; offset < size; offset += chunk) {
      try {
        await invoke('store_put_cells', bytes.subarray(offset, offset + chunk));
        throw new Error('bytes that are not columns were taken');
      } catch (error) {
        if (!/not cell columns/.test(String(error && error.message))) throw error;
      }
    }
    return { seconds, trip: (performance.now() - t1) / 1000, complete: reply.complete };
  )"),
              "files_put");

  TempDir direct;
  const DirectPut direct_put = direct_put_cells(direct.path());
  const double store_ms = direct_put.store_ms;
  double write_s = cells_only ? 0 : direct_write_seconds(direct.path());
  double store_s = cells_only ? 0 : store_write_seconds(direct.path());
  double bridge_s = file["seconds"].get<double>();
  double mib = static_cast<double>(kFileSize) / (1 << 20);

  double load[1] = {0};
  (void)getloadavg(load, 1);
  std::printf("desktop bridge, measured in the real web view (machine load %.1f on %u cores)\n",
              load[0], std::thread::hardware_concurrency());
  std::printf(
      "  store_get_meta round trip: p50 %.0f us, p99 %.0f us, mean %.0f us (%d calls, timed in "
      "batches of 20; target p50 < 1000 us)\n",
      trips["p50"].get<double>(), trips["p99"].get<double>(), trips["mean"].get<double>(),
      trips["calls"].get<int>());
  const double json_ms = put["json"].get<double>(), columns_ms = put["columns"].get<double>();
  const double encode_ms = put["encode"].get<double>(), trip_ms = put["trip"].get<double>();
  std::printf("  store_put_cells, 1000 cells (medians of %d): store directly %.2f ms\n", kPutRounds,
              store_ms);
  std::printf("    JSON form:    bridge %.2f ms, ratio %.2f\n", json_ms, json_ms / store_ms);
  std::printf(
      "    columns form: bridge %.2f ms, ratio %.2f (goal ≤ 1.3; the form the page sends 256 "
      "cells or more in)\n",
      columns_ms, columns_ms / store_ms);
  std::printf(
      "    where a columns save goes: encode in the page %.2f ms, trip of the same %d bytes "
      "(request, dispatch, answer) %.2f ms, decode %.2f ms, SQLite transaction %.2f ms, the rest "
      "%.2f ms\n",
      encode_ms, put["bytes"].get<int>(), trip_ms, direct_put.decode_ms, store_ms,
      columns_ms - encode_ms - trip_ms - direct_put.decode_ms - store_ms);
  std::printf("    the trip of a body of 8 bytes, refused the same way: %.2f ms\n",
              put["tiny"].get<double>());
  if (put["message"].is_number()) {
    std::printf(
        "    the same bytes as base64 text in a script message (encode and trip, refused at once): "
        "%.2f ms, against the request's trip %.2f ms\n",
        put["message"].get<double>(), trip_ms);
  }
  if (cells_only) return 0;
  std::printf(
      "  files_put, 256 MiB in 8 MiB chunks: bridge %.2f s (%.0f MiB/s%s), write+fsync directly "
      "%.2f s (%.0f MiB/s), ratio %.2f (target <= 2)\n",
      bridge_s, mib / bridge_s, file["complete"].get<bool>() ? "" : ", INCOMPLETE", write_s,
      mib / write_s, bridge_s / write_s);
  std::printf(
      "    where it goes: the chunks' trip alone (page to shell and back, body read, refused at "
      "once) %.2f s; the file store alone (writes, one data fsync, hash check, marker, rename, "
      "folder fsync) %.2f s\n",
      file["trip"].get<double>(), store_s);
  return 0;
}
