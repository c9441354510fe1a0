// The one-time copy of an older data folder against `cp -a` followed by
// `sync`: a 200 MB SQLite database and 1 GB in 2,000 files (20 folders of
// 100), in a temporary folder removed at the end. The copy runs before the
// first window opens, so its time is what a person waits once. Each side runs
// three times, alternating, from a warm page cache and after a `sync`, and
// the medians are compared. A benchmark, never a test: it prints figures and
// judges nothing.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "hollyvane/store/copy_once.hpp"
#include "testkit/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using hollyvane::store::CopyOutcome;

constexpr std::uint64_t kDatabaseBytes = 200'000'000;
constexpr int kPageSize = 4096;
constexpr int kRowBytes = 4000;  // one row per page
constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 100;
constexpr std::size_t kFileBytes = 500'000;  // 2,000 of them: 1 GB
constexpr int kRounds = 3;

// The benchmark's folder, removed on a failure too.
const fs::path* scratch = nullptr;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_copy_once: %s\n", what.c_str());
  std::error_code ignored;
  if (scratch) fs::remove_all(*scratch, ignored);
  std::exit(1);
}

void exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown";
    sqlite3_free(message);
    fail("sqlite: " + text);
  }
}

void make_database(const fs::path& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail("cannot create " + path.string());
  const std::uint64_t rows = kDatabaseBytes / kPageSize;
  exec(db, "PRAGMA page_size=" + std::to_string(kPageSize) + "; PRAGMA journal_mode=WAL;");
  exec(db, "CREATE TABLE cells(id INTEGER PRIMARY KEY, v BLOB)");
  exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(rows) + ") INSERT INTO cells(v) SELECT randomblob(" +
               std::to_string(kRowBytes) + ") FROM n");
  // Closing checkpoints the log into the file, as a cleanly quit release left it.
  if (sqlite3_close(db) != SQLITE_OK) fail("cannot close " + path.string());
}

void make_files(const fs::path& root) {
  std::mt19937_64 random(20250301);
  std::vector<std::uint64_t> words(kFileBytes / sizeof(std::uint64_t) + 1);
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path dir = root / "attachments" / std::to_string(folder);
    fs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file) {
      for (auto& word : words)
        word = random();
      std::ofstream out(dir / ("file-" + std::to_string(file) + ".bin"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(words.data()), kFileBytes);
      if (!out) fail("cannot write under " + dir.string());
    }
  }
}

// Runs a shell command; its failure ends the benchmark.
void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) fail("failed: " + command);
}

std::string quoted(const fs::path& path) {
  std::string out = "'";
  for (char c : path.string())
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  hollyvane::testkit::TempDir tmp;
  scratch = &tmp.path();
  const fs::path from = tmp / "legacy";
  const fs::path to = tmp / "current";
  const fs::path plain = tmp / "plain";
  fs::create_directories(from);
  make_database(from / "plosk.db");
  make_files(from);
  // Read once, so both sides start from the page cache.
  run("cat -- " + quoted(from / "plosk.db") + " >/dev/null && find " + quoted(from) +
      " -type f -exec cat -- {} + >/dev/null");

  std::vector<double> copies;
  std::vector<double> plains;
  hollyvane::store::CopyStats stats;
  for (int round = 0; round < kRounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      const bool ours = (side + round) % 2 == 0;
      run("sync");
      const auto start = Clock::now();
      if (ours) {
        auto outcome = hollyvane::store::copy_dir_once(from, to);
        if (!outcome) fail("copy_dir_once: " + outcome.error().text());
        if (outcome.value().kind != CopyOutcome::Kind::Copied) fail("copy_dir_once copied nothing");
        copies.push_back(seconds_since(start));
        stats = outcome.value().stats;
        fs::remove_all(to);
      } else {
        run("cp -a -- " + quoted(from) + " " + quoted(plain) + " && sync");
        plains.push_back(seconds_since(start));
        fs::remove_all(plain);
      }
    }
  }

  const double ours = median(copies);
  const double theirs = median(plains);
  std::printf("older data copy: a 200 MB database and 1 GB in 2,000 files\n");
  std::printf("  copied: %llu files, %llu databases, %.0f MB\n",
              static_cast<unsigned long long>(stats.files),
              static_cast<unsigned long long>(stats.databases),
              static_cast<double>(stats.bytes) / 1e6);
  std::printf(
      "  copy_dir_once %.2f s, cp -a + sync %.2f s (medians of %d), ratio %.2f (goal <= 1.5)\n",
      ours, theirs, kRounds, ours / theirs);
  return 0;
}
