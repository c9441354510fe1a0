// Cells, replica metadata and the whole-store operations.
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "hollyvane/store/store.hpp"
#include "hollyvane/store/wire.hpp"
#include "support/open_store.hpp"
#include "support/raw_db.hpp"
#include "testkit/seeded_random.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

using nlohmann::json;
using test::RawDb;
using testkit::TempDir;

class CellsTest : public test::OpenStoreTest {
 protected:
  std::vector<Cell> all() {
    auto cells = store().all_cells();
    EXPECT_TRUE(cells.ok()) << cells.error();
    return cells.ok() ? cells.value() : std::vector<Cell>();
  }
};

Cell cell(std::string t, std::string id, std::string f, json v, std::string h, bool dirty) {
  return Cell{std::move(t), std::move(id), std::move(f), std::move(v), std::move(h), dirty};
}

TEST_F(CellsTest, PutIsAnUnconditionalUpsert) {
  EXPECT_TRUE(store().put_cells({}).ok());  // an empty list is an empty transaction
  EXPECT_TRUE(all().empty());

  ASSERT_TRUE(store().put_cells(std::vector{cell("task", "a", "title", "one", "s2", true)}).ok());
  // An older stamp still replaces; a later cell of the same key in one list wins.
  ASSERT_TRUE(store()
                  .put_cells(std::vector{cell("task", "a", "title", "two", "s1", false),
                                         cell("task", "a", "title", "three", "s0", true)})
                  .ok());
  EXPECT_EQ(all(), std::vector{cell("task", "a", "title", "three", "s0", true)});
}

TEST_F(CellsTest, AllCellsOrderedBytewise) {
  std::vector<Cell> given = {
      cell("task", "b", "title", 1, "h", false), cell("note", "z", "a", 2, "h", true),
      cell("task", "a", "z", 3, "h", false),     cell("task", "a", "B", 4, "h", false),
      cell("task", "a", "ab", 5, "h", true),     cell("task", "\xC3\xA9", "a", 6, "h", false),
      cell("task", "a", "a", 7, "h", false),
  };
  ASSERT_TRUE(store().put_cells(given).ok());
  std::vector<std::string> keys;
  for (const auto& c : all())
    keys.push_back(c.t + "/" + c.id + "/" + c.f);
  EXPECT_EQ(keys, (std::vector<std::string>{"note/z/a", "task/a/B", "task/a/a", "task/a/ab",
                                            "task/a/z", "task/b/title", "task/\xC3\xA9/a"}));
}

TEST_F(CellsTest, ValuesAreStoredAsCompactJson) {
  ASSERT_TRUE(
      store()
          .put_cells(std::vector{
              cell("t", "1", "null", nullptr, "h", true),
              cell("t", "1", "obj", json::parse(R"({"b":1,"a":[true, 2.5, "x"]})"), "h", false),
          })
          .ok());
  RawDb raw(path());
  EXPECT_EQ(raw.text("SELECT v FROM cells WHERE f = 'null'"), "null");
  EXPECT_EQ(raw.text("SELECT v FROM cells WHERE f = 'obj'"), R"({"a":[true,2.5,"x"],"b":1})");
  EXPECT_EQ(raw.text("SELECT group_concat(dirty) FROM (SELECT dirty FROM cells ORDER BY f)"),
            "1,0");

  const auto cells = all();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(write_json(cells[1]),
            R"({"t":"t","id":"1","f":"obj","v":{"a":[true,2.5,"x"],"b":1},"h":"h","dirty":0})");
  EXPECT_TRUE(cells[0].v.is_null());
}

TEST_F(CellsTest, MarkCleanNeedsTheSameStamp) {
  ASSERT_TRUE(store()
                  .put_cells(std::vector{cell("t", "a", "f", 1, "s1", true),
                                         cell("t", "b", "f", 1, "s1", true)})
                  .ok());
  ASSERT_TRUE(store()
                  .mark_clean(std::vector<CellClock>{
                      {"t", "a", "f", "s1"}, {"t", "b", "f", "s0"}, {"t", "unknown", "f", "s1"}})
                  .ok());
  const auto cells = all();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_FALSE(cells[0].dirty);
  EXPECT_TRUE(cells[1].dirty);  // rewritten since the push

  ASSERT_TRUE(store().mark_all_dirty().ok());
  for (const auto& c : all())
    EXPECT_TRUE(c.dirty);
}

TEST_F(CellsTest, Meta) {
  auto missing = store().get_meta("cursor");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing.value().has_value());

  ASSERT_TRUE(store().set_meta("cursor", "7").ok());
  auto cursor = store().get_meta("cursor");
  ASSERT_TRUE(cursor.ok());
  EXPECT_EQ(cursor.value(), json("7"));  // the string, not a number

  ASSERT_TRUE(store().set_meta("cursor", json::parse(R"({"z":1,"a":null})")).ok());
  EXPECT_EQ(RawDb(path()).text("SELECT value FROM meta WHERE key = 'cursor'"),
            R"({"a":null,"z":1})");

  ASSERT_TRUE(store().set_meta("epoch", nullptr).ok());
  auto null_value = store().get_meta("epoch");
  ASSERT_TRUE(null_value.ok());
  ASSERT_TRUE(null_value.value().has_value());
  EXPECT_TRUE(null_value.value()->is_null());
}

TEST_F(CellsTest, BadRowsFailTheRead) {
  struct Case {
    const char* name;
    std::string insert;
    std::string error;
    bool meta;
  };
  const Case cases[] = {
      {"blob in a text column", "INSERT INTO cells VALUES (x'00', 'a', 'f', '1', 'h', 0)",
       "database error: column t holds bytes, expected text", false},
      {"real dirty flag", "INSERT INTO cells VALUES ('t', 'a', 'f', '1', 'h', 0.5)",
       "database error: column dirty holds a real number, expected an integer", false},
      {"text that is not UTF-8",
       "INSERT INTO cells VALUES ('t', CAST(x'616161616161616161ff' AS TEXT), 'f', '1', 'h', 0)",
       "database error: column id holds text that is not valid UTF-8", false},
      {"value that is not JSON", "INSERT INTO cells VALUES ('t', 'a', 'f', '{', 'h', 0)", "",
       false},
      {"value nested too deep",
       "INSERT INTO cells VALUES ('t', 'a', 'f', '" + std::string(200, '[') +
           std::string(200, ']') + "', 'h', 0)",
       "invalid JSON: nested deeper than 128 levels", false},
      {"meta that is not JSON", "INSERT INTO meta VALUES ('k', 'nope')", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      RawDb raw(path());
      ASSERT_EQ(raw.exec("DELETE FROM cells; DELETE FROM meta; " + c.insert), "");
    }
    if (c.meta) {
      auto value = store().get_meta("k");
      ASSERT_FALSE(value.ok());
      EXPECT_EQ(value.error().kind(), StoreError::Kind::Json);
      continue;
    }
    auto cells = store().all_cells();
    ASSERT_FALSE(cells.ok());
    if (c.error.empty()) {
      EXPECT_EQ(cells.error().kind(), StoreError::Kind::Json) << cells.error();
    } else {
      EXPECT_EQ(cells.error().text(), c.error);
    }
  }
}

TEST_F(CellsTest, FailedBatchesRollBackWhole) {
  {
    RawDb raw(path());
    ASSERT_EQ(raw.exec("CREATE TRIGGER no_boom BEFORE INSERT ON cells WHEN NEW.id = 'boom' "
                       "BEGIN SELECT RAISE(ABORT, 'boom refused'); END;"
                       "CREATE TRIGGER no_clean BEFORE UPDATE ON cells WHEN NEW.id = 'stuck' "
                       "BEGIN SELECT RAISE(ABORT, 'stuck refused'); END;"),
              "");
  }
  ASSERT_TRUE(store()
                  .put_cells(std::vector{cell("t", "a", "f", 1, "h", true),
                                         cell("t", "stuck", "f", 1, "h", true)})
                  .ok());

  auto put = store().put_cells(
      std::vector{cell("t", "b", "f", 1, "h", true), cell("t", "boom", "f", 1, "h", true)});
  ASSERT_FALSE(put.ok());
  EXPECT_EQ(put.error().text(), "database error: boom refused");
  EXPECT_EQ(all().size(), 2u);  // "b" was rolled back with the batch

  auto clean =
      store().mark_clean(std::vector<CellClock>{{"t", "a", "f", "h"}, {"t", "stuck", "f", "h"}});
  ASSERT_FALSE(clean.ok());
  EXPECT_EQ(clean.error().text(), "database error: stuck refused");
  for (const auto& c : all())
    EXPECT_TRUE(c.dirty) << c.id;

  // The connection is out of the failed transaction: the next write works.
  ASSERT_TRUE(store().put_cells(std::vector{cell("t", "c", "f", 1, "h", false)}).ok());
  EXPECT_EQ(all().size(), 3u);
}

TEST_F(CellsTest, CountsAndReset) {
  ASSERT_TRUE(store()
                  .put_cells(std::vector{cell("t", "a", "f", 1, "h", true),
                                         cell("t", "b", "f", 1, "h", true)})
                  .ok());
  ASSERT_TRUE(store().set_meta("cursor", 5).ok());
  ASSERT_TRUE(store().put_doc(DocMeta{"n1", "x", 1, std::nullopt, false}, Bytes{1, 2}).ok());
  auto counts = store().counts();
  ASSERT_TRUE(counts.ok());
  EXPECT_EQ(counts.value(), (Counts{2, 1, 1}));
  EXPECT_EQ(to_string(counts.value()), "Counts { cells: 2, doc_meta: 1, doc_state: 1 }");

  ASSERT_TRUE(store().reset().ok());
  EXPECT_EQ(store().counts().value(), Counts{});
  EXPECT_FALSE(store().get_meta("cursor").value().has_value());
  EXPECT_EQ(std::filesystem::file_size(path().string() + "-wal"), 0u);  // log truncated
}

TEST_F(CellsTest, CheckpointAndVerify) {
  ASSERT_TRUE(store().put_cells(std::vector{cell("t", "a", "f", 1, "h", true)}).ok());
  auto idle = store().checkpoint_and_verify();
  EXPECT_TRUE(idle.ok()) << idle.error();
  EXPECT_EQ(std::filesystem::file_size(path().string() + "-wal"), 0u);

  // Another connection inside a read transaction blocks the truncation; the
  // store waits out its busy timeout and then reports busy.
  RawDb reader(path());
  ASSERT_TRUE(store().put_cells(std::vector{cell("t", "b", "f", 1, "h", true)}).ok());
  ASSERT_EQ(reader.exec("BEGIN"), "");
  ASSERT_EQ(reader.text("SELECT count(*) FROM cells"), "2");
  auto busy = store().checkpoint_and_verify();
  ASSERT_FALSE(busy.ok());
  EXPECT_EQ(busy.error().text(),
            "the local database is busy; close other Hollyvane windows and try again");
  reader.exec("COMMIT");
}

TEST(CellsIntegrity, DamagedIndexFailsVerification) {
  TempDir dir;
  const auto path = dir / "hollyvane.db";
  { ASSERT_TRUE(Store::open(path).ok()); }
  {
    RawDb raw(path);
    ASSERT_EQ(raw.exec("INSERT INTO cells VALUES ('t', 'b', 'a', '1', 'h', 0);"
                       "INSERT INTO cells VALUES ('t', 'a', 'b', '1', 'h', 0);"
                       "PRAGMA writable_schema = ON;"
                       "UPDATE sqlite_master SET sql = replace(sql, 'PRIMARY KEY (t, id, f)', "
                       "'PRIMARY KEY (t, f, id)') WHERE name = 'cells';"),
              "");
  }
  auto store = Store::open(path);
  ASSERT_TRUE(store.ok()) << store.error();
  auto verified = store->checkpoint_and_verify();
  ASSERT_FALSE(verified.ok());
  EXPECT_EQ(verified.error().text().rfind("the local database failed its integrity check: ", 0), 0u)
      << verified.error();
}

// The store against a plain map of what it should hold, over a seeded run of
// random writes, marks and resets.
TEST_F(CellsTest, RandomOperationsMatchAModel) {
  testkit::SeededRandom rng;
  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, Cell> model;
  const auto pick = [&](int n) { return std::string(1, static_cast<char>('a' + rng() % n)); };

  for (int round = 0; round < 300; ++round) {
    const unsigned op = rng() % 10;
    if (op < 6) {
      std::vector<Cell> batch;
      for (unsigned i = 0, n = rng() % 8; i < n; ++i) {
        Cell c = cell(pick(2), pick(4), pick(3), static_cast<int>(rng() % 100),
                      "s" + std::to_string(rng() % 5), rng() % 2 == 0);
        model[{c.t, c.id, c.f}] = c;
        batch.push_back(std::move(c));
      }
      ASSERT_TRUE(store().put_cells(batch).ok());
    } else if (op < 9) {
      std::vector<CellClock> pushed;
      for (unsigned i = 0, n = rng() % 6; i < n; ++i) {
        CellClock k{pick(2), pick(4), pick(3), "s" + std::to_string(rng() % 5)};
        if (auto it = model.find({k.t, k.id, k.f}); it != model.end() && it->second.h == k.h) {
          it->second.dirty = false;
        }
        pushed.push_back(std::move(k));
      }
      ASSERT_TRUE(store().mark_clean(pushed).ok());
    } else {
      ASSERT_TRUE(store().mark_all_dirty().ok());
      for (auto& [key, c] : model)
        c.dirty = true;
    }
    if (round % 50 == 49) {
      std::vector<Cell> expect;
      for (const auto& [key, c] : model)
        expect.push_back(c);
      ASSERT_EQ(all(), expect) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace hollyvane::store
