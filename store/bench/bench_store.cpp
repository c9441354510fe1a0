// The store against raw sqlite3 calls doing the same work with the same
// statements and connection settings: put_cells in batches of 1000 into a
// replica of 100k cells, all_cells of 100k cells, mark_clean of 1000. Both
// sides encode and parse the values' JSON the same way, so the ratios show
// what the store's own layer costs. Prints store ÷ raw throughput ratios
// after the table (1.00 = no overhead).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "db/sql.hpp"
#include "hollyvane/store/store.hpp"
#include "hollyvane/store/wire.hpp"

namespace {

using hollyvane::store::Cell;
using hollyvane::store::CellClock;
using hollyvane::store::Store;
using nlohmann::json;
namespace sql = hollyvane::store::sql;

// Must stay a multiple of kBatch: the fixture fills whole batches, here 100000 / 1000 = 100 of
// them, and a remainder would be dropped.
constexpr int kInitialCells = 100000;
constexpr int kBatch = 1000;
constexpr int kPool = 32;  // batches cycled through by the write benchmarks

// std::exit still destroys static objects, so a fixture that is fully built removes its folder on
// this path too.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_store: %s\n", what.c_str());
  std::exit(1);
}

// Builds cells from their number alone, so the same prefix and batch give the same cells on every
// call. Four consecutive numbers share an id and differ in field: batch 4, j = 1 gives n = 4001,
// hence id prefix + "1000", field "f1", due "2025-03-26" and priority 2. A batch of 1000 therefore
// spans 250 ids, and no two batches of one prefix share a key.
std::vector<Cell> make_batch(const std::string& prefix, int batch) {
  std::vector<Cell> cells;
  cells.reserve(kBatch);
  for (int j = 0; j < kBatch; ++j) {
    const int n = batch * kBatch + j;
    json v = json::object({{"title", "Task number " + std::to_string(n)},
                           {"due", "2025-03-" + std::to_string(1 + n % 28)},
                           {"tags", json::array({"home", "errand"})},
                           {"priority", n % 4 + 1}});
    cells.push_back({"task", prefix + std::to_string(n / 4), "f" + std::to_string(n % 4),
                     std::move(v), "001740000000000:00001:" + std::to_string(n), true});
  }
  return cells;
}

// Keeps the order of the cells and carries over each cell's h, so mark_clean is called with the
// same h that put_cells wrote.
std::vector<CellClock> clocks_of(const std::vector<Cell>& cells) {
  std::vector<CellClock> clocks;
  for (const auto& c : cells)
    clocks.push_back({c.t, c.id, c.f, c.h});
  return clocks;
}

// The same connection, settings, schema and statements as the store, by hand.
class Raw {
 public:
  explicit Raw(const std::filesystem::path& path) {
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("raw open");
    sqlite3_busy_timeout(db_, 5000);
    // The journal mode comes before kBegin because SQLite cannot switch to WAL inside a
    // transaction.
    exec(sql::kJournalModeWal);
    exec(sql::kSynchronousFull);
    exec(sql::kBegin);
    exec(sql::kSchema);
    exec(sql::kSetUserVersion);
    exec(sql::kCommit);
    // Prepared only after the schema is committed, since SQLite refuses to compile a statement
    // that names a missing table. Each statement is then reused for the life of the connection.
    put_ = prepare(sql::kPutCell);
    all_ = prepare(sql::kAllCells);
    clean_ = prepare(sql::kMarkClean);
  }
  ~Raw() {
    sqlite3_finalize(put_);
    sqlite3_finalize(all_);
    sqlite3_finalize(clean_);
    sqlite3_close_v2(db_);
  }

  // Writes the whole batch in one transaction, so the cost of committing is paid once per call and
  // not once per cell.
  void put_cells(const std::vector<Cell>& cells) {
    exec(sql::kBegin);
    std::string value;
    for (const auto& c : cells) {
      // SQLITE_STATIC makes SQLite keep the pointer without copying, so the encoded text has to
      // outlive the step below. That is why it sits in a variable and is not passed as a
      // temporary.
      value = c.v.dump();
      sqlite3_bind_text(put_, 1, c.t.data(), static_cast<int>(c.t.size()), SQLITE_STATIC);
      sqlite3_bind_text(put_, 2, c.id.data(), static_cast<int>(c.id.size()), SQLITE_STATIC);
      sqlite3_bind_text(put_, 3, c.f.data(), static_cast<int>(c.f.size()), SQLITE_STATIC);
      sqlite3_bind_text(put_, 4, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
      sqlite3_bind_text(put_, 5, c.h.data(), static_cast<int>(c.h.size()), SQLITE_STATIC);
      sqlite3_bind_int64(put_, 6, c.dirty ? 1 : 0);
      if (sqlite3_step(put_) != SQLITE_DONE) fail(sqlite3_errmsg(db_));
      // A stepped statement must be reset before its parameters can be bound again. The old
      // bindings survive the reset, but all six are replaced before the next step.
      sqlite3_reset(put_);
    }
    exec(sql::kCommit);
  }

  std::vector<Cell> all_cells() {
    std::vector<Cell> cells;
    // Copies the column out at once, because SQLite's pointer is valid only until the next step or
    // reset. The byte count keeps any embedded zero bytes.
    const auto text = [&](int i) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(all_, i)),
                         static_cast<std::size_t>(sqlite3_column_bytes(all_, i)));
    };
    while (sqlite3_step(all_) == SQLITE_ROW) {
      Cell c;
      c.t = text(0);
      c.id = text(1);
      c.f = text(2);
      c.v = json::parse(text(3));
      c.h = text(4);
      c.dirty = sqlite3_column_int64(all_, 5) != 0;
      cells.push_back(std::move(c));
    }
    sqlite3_reset(all_);
    return cells;
  }

  // Binds the three key parts and h for each clock, in one transaction. A statement that matches
  // no row also ends in SQLITE_DONE, so this does not tell how many cells changed.
  void mark_clean(const std::vector<CellClock>& clocks) {
    exec(sql::kBegin);
    for (const auto& k : clocks) {
      sqlite3_bind_text(clean_, 1, k.t.data(), static_cast<int>(k.t.size()), SQLITE_STATIC);
      sqlite3_bind_text(clean_, 2, k.id.data(), static_cast<int>(k.id.size()), SQLITE_STATIC);
      sqlite3_bind_text(clean_, 3, k.f.data(), static_cast<int>(k.f.size()), SQLITE_STATIC);
      sqlite3_bind_text(clean_, 4, k.h.data(), static_cast<int>(k.h.size()), SQLITE_STATIC);
      if (sqlite3_step(clean_) != SQLITE_DONE) fail(sqlite3_errmsg(db_));
      sqlite3_reset(clean_);
    }
    exec(sql::kCommit);
  }

  void checkpoint() { exec(sql::kCheckpoint); }

 private:
  void exec(std::string_view text) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise; prepare passes
    // the length instead and needs no copy.
    const std::string owned(text);
    if (sqlite3_exec(db_, owned.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      fail(sqlite3_errmsg(db_));
    }
  }
  sqlite3_stmt* prepare(std::string_view text) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.data(), static_cast<int>(text.size()), &stmt, nullptr) !=
        SQLITE_OK) {
      fail(sqlite3_errmsg(db_));
    }
    return stmt;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  sqlite3_stmt* clean_ = nullptr;
};

// Both replicas, filled with the same 100k cells, and the batches to write.
struct Fixture {
  std::filesystem::path dir;
  // Optional, so that each replica can be opened once the folder exists and closed before it is
  // removed.
  std::optional<Store> store;
  std::optional<Raw> raw;
  std::vector<std::vector<Cell>> batches;
  std::vector<std::vector<CellClock>> clocks;

  Fixture() {
    const char* base = std::getenv("HOLLYVANE_BENCH_DIR");
    // mkdtemp replaces the X's in place, so this has to be a writable string. It creates only the
    // last folder, so the base must exist already.
    std::string pattern =
        (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
        "hollyvane-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) fail("cannot make a temporary folder");
    dir = pattern;
    auto opened = Store::open(dir / "store.db");
    if (!opened) fail(opened.error().text());
    store.emplace(std::move(opened).value());
    raw.emplace(dir / "raw.db");
    for (int b = 0; b < kInitialCells / kBatch; ++b) {
      const auto cells = make_batch("r", b);
      if (!store->put_cells(cells)) fail("fill");
      raw->put_cells(cells);
    }
    // Built ahead of the timed loops, so making the cells is not measured. clocks[i] always
    // belongs to batches[i].
    for (int b = 0; b < kPool; ++b) {
      batches.push_back(make_batch("w", b));
      clocks.push_back(clocks_of(batches.back()));
    }
  }
  ~Fixture() {
    // Both databases are closed before their folder goes. The error_code overload keeps a failed
    // removal from throwing out of a destructor.
    store.reset();
    raw.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Built on the first call and shared by the benchmarks, so each one sees the cells that earlier
// ones wrote. Callers fetch it before paired starts timing.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Median store ÷ raw throughput ratio of each operation, by name.
std::map<std::string, double> ratios;

// Runs the store's and the raw version of one operation side by side in each
// iteration (alternating which goes first), so that whatever else the
// machine is doing weighs on both alike; the median of the per-iteration
// ratios is the operation's ratio.
template <class StoreOp, class RawOp>
void paired(benchmark::State& state, const char* name, std::int64_t items, StoreOp store_op,
            RawOp raw_op) {
  using Clock = std::chrono::steady_clock;
  const auto timed = [](auto&& op, std::size_t i) {
    const auto start = Clock::now();
    op(i);
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  std::vector<double> per_iteration;
  double store_total = 0, raw_total = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    double store_s, raw_s;
    if (i % 2 == 0) {
      store_s = timed(store_op, i);
      raw_s = timed(raw_op, i);
    } else {
      raw_s = timed(raw_op, i);
      store_s = timed(store_op, i);
    }
    store_total += store_s;
    raw_total += raw_s;
    // Throughput is the inverse of time, so raw time goes on top: 9 ms raw against 10 ms for the
    // store gives 0.90.
    per_iteration.push_back(raw_s / store_s);
    ++i;
  }
  std::sort(per_iteration.begin(), per_iteration.end());
  // With 15 iterations this is the middle value, index 7; with 200 it is the upper of the two
  // middle ones, index 100.
  const double ratio = per_iteration[per_iteration.size() / 2];
  ratios[name] = ratio;
  const double n = static_cast<double>(state.iterations());
  state.counters["store_ms"] = store_total / n * 1e3;
  state.counters["raw_ms"] = raw_total / n * 1e3;
  // Items per second over the store's own time only: 200 iterations of 1000 items in 2 s give
  // 100000.
  state.counters["store_per_s"] = static_cast<double>(items) * n / store_total;
  state.counters["ratio"] = ratio;
}

// The "w" keys are not in the initial fill, so the first 32 iterations add 32,000 new cells; from
// iteration 32 on, the same batches are written again.
void BM_PutCells(benchmark::State& state) {
  auto& f = fixture();
  paired(
      state, "put_cells (1000 into 100k)", kBatch,
      [&](std::size_t i) {
        if (!f.store->put_cells(f.batches[i % kPool])) fail("put_cells");
      },
      [&](std::size_t i) { f.raw->put_cells(f.batches[i % kPool]); });
}

void BM_AllCells(benchmark::State& state) {
  auto& f = fixture();
  // Both read from their database files alone, not partly from a log.
  if (!f.store->checkpoint_and_verify()) fail("checkpoint");
  f.raw->checkpoint();
  paired(
      state, "all_cells (100k)", kInitialCells,
      [&](std::size_t) {
        // The returned cells are destroyed inside the timed call on both sides, so freeing them
        // counts equally.
        auto cells = f.store->all_cells();
        if (!cells) fail("all_cells");
        benchmark::DoNotOptimize(cells.value().data());
      },
      [&](std::size_t) {
        auto cells = f.raw->all_cells();
        benchmark::DoNotOptimize(cells.data());
      });
}

void BM_MarkClean(benchmark::State& state) {
  auto& f = fixture();
  paired(
      state, "mark_clean (1000)", kBatch,
      [&](std::size_t i) {
        if (!f.store->mark_clean(f.clocks[i % kPool])) fail("mark_clean");
      },
      [&](std::size_t i) { f.raw->mark_clean(f.clocks[i % kPool]); });
}

// Registration order matters: all_cells runs before put_cells adds its cells, so it reads exactly
// 100k, and mark_clean follows the writes whose clocks it uses.
BENCHMARK(BM_AllCells)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutCells)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkClean)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf(
      "\nstore ÷ raw throughput, median of paired runs (1.00 = the store adds nothing; "
      "target ≥ 0.90):\n");
  // Filled in by paired during the run, so a benchmark left out by a filter has no line here; the
  // map prints in name order.
  for (const auto& [name, ratio] : ratios)
    std::printf("ratio %-28s %.2f\n", name.c_str(), ratio);
  benchmark::Shutdown();
  return 0;
}
