// Opening a replica: connection settings, schema creation and the schema
// version check.
#include <gtest/gtest.h>

#include "hollyvane/store/store.hpp"
#include "support/raw_db.hpp"
#include "support/store_access.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

using test::RawDb;
using testkit::TempDir;

std::string tables(RawDb& db) {
  return db.text(
      "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
      "WHERE type = 'table' ORDER BY name)");
}

TEST(StoreOpen, NewFileGetsTheSchemaAndSettings) {
  TempDir dir;
  const auto path = dir / "hollyvane.db";
  {
    auto store = Store::open(path);
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ(store->path(), path);

    RawDb raw(path);
    EXPECT_EQ(tables(raw), "cells,doc_meta,doc_state,meta");
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 1);
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    // The schema is exactly the batch, statement by statement.
    EXPECT_EQ(raw.text("SELECT sql FROM sqlite_master WHERE name = 'meta'"),
              "CREATE TABLE meta (\n    key   TEXT PRIMARY KEY NOT NULL,\n"
              "    value TEXT NOT NULL      -- JSON\n)");
    EXPECT_EQ(raw.integer("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                          "name NOT LIKE 'sqlite_autoindex%'"),
              0);
  }
}

TEST(StoreOpen, ConnectionSettings) {
  TempDir dir;
  auto store = Store::open(dir / "hollyvane.db");
  ASSERT_TRUE(store.ok());
  sqlite3* db = StoreTestAccess::db(store.value());
  EXPECT_EQ(db::query_text(db, "PRAGMA journal_mode").value(), "wal");
  EXPECT_EQ(db::query_int(db, "PRAGMA synchronous").value(), 2);  // FULL
  EXPECT_EQ(db::query_int(db, "PRAGMA busy_timeout").value(), 5000);
}

TEST(StoreOpen, SecondOpenCreatesNothing) {
  TempDir dir;
  const auto path = dir / "hollyvane.db";
  { ASSERT_TRUE(Store::open(path).ok()); }
  {
    RawDb raw(path);
    raw.exec("INSERT INTO meta (key, value) VALUES ('k', '1')");
  }
  auto store = Store::open(path);
  ASSERT_TRUE(store.ok()) << store.error();
  auto value = store->get_meta("k");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value.value(), nlohmann::json(1));
}

TEST(StoreOpen, SchemaVersions) {
  struct Case {
    const char* name;
    std::string setup;  // run on a fresh WAL file before the store opens it
    std::string error;  // "" when the open succeeds
    std::string tables_after;
    int version_after;
  };
  const Case cases[] = {
      {"empty file", "", "", "cells,doc_meta,doc_state,meta", 1},
      {"version -1", "PRAGMA user_version = -1", "", "cells,doc_meta,doc_state,meta", 1},
      {"newer version", "CREATE TABLE other (x); PRAGMA user_version = 2",
       "local database has schema version 2, newer than this app supports (1); update Hollyvane",
       "other", 2},
      {"version 0 holding a table of the same name", "CREATE TABLE doc_meta (x)",
       "database error: table doc_meta already exists", "doc_meta", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir / "hollyvane.db";
    {
      RawDb raw(path);
      raw.exec("PRAGMA journal_mode = WAL");
      if (!c.setup.empty()) {
        ASSERT_EQ(raw.exec(c.setup), "");
      }
    }
    {
      auto store = Store::open(path);
      if (c.error.empty()) {
        EXPECT_TRUE(store.ok()) << store.error();
      } else {
        ASSERT_FALSE(store.ok());
        EXPECT_EQ(store.error().text(), c.error);
      }
    }
    RawDb raw(path);
    EXPECT_EQ(tables(raw), c.tables_after);
    EXPECT_EQ(raw.integer("PRAGMA user_version"), c.version_after);
  }
}

TEST(StoreOpen, ZeroByteFileOpens) {
  TempDir dir;
  const auto path = dir / "hollyvane.db";
  testkit::write_file(path, "");
  auto store = Store::open(path);
  ASSERT_TRUE(store.ok()) << store.error();
  auto counts = store->counts();
  ASSERT_TRUE(counts.ok());
  EXPECT_EQ(counts.value(), Counts{});
}

TEST(StoreOpen, Failures) {
  TempDir dir;
  testkit::write_file(dir / "text.db", std::string(4096, 'x'));
  {
    RawDb raw(dir / "plain.db");
    raw.exec("CREATE TABLE t (x)");  // a rollback-journal database
  }
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {(dir / "missing" / "hollyvane.db").string(), "database error: unable to open database file"},
      {(dir / "text.db").string(), "database error: file is not a database"},
      {(dir / "a").string() + std::string(1, '\0') + "b", ""},
      // A read-only medium answers with its own journal mode.
      {"file:" + (dir / "plain.db").string() + "?immutable=1",
       "could not enable WAL mode (got delete)"},
      {":memory:", "could not enable WAL mode (got memory)"},
  };
  for (const auto& c : cases) {
    auto store = Store::open(c.path);
    ASSERT_FALSE(store.ok()) << c.path;
    if (c.error.empty()) {
      EXPECT_EQ(store.error().kind(), StoreError::Kind::Database);
    } else {
      EXPECT_EQ(store.error().text(), c.error);
    }
  }
}

TEST(StoreOpen, MovedStoreKeepsItsConnection) {
  TempDir dir;
  auto opened = Store::open(dir / "hollyvane.db");
  ASSERT_TRUE(opened.ok());
  Store store = std::move(opened).value();
  Store other = std::move(store);
  ASSERT_TRUE(other.set_meta("k", "v").ok());
  auto value = other.get_meta("k");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value.value(), nlohmann::json("v"));
}

}  // namespace
}  // namespace hollyvane::store
