// The data directory: locations, account ids, opening, listing, the
// account-less store's summary and removal.
#include "hollyvane/store/data_dir.hpp"

#include <gtest/gtest.h>

#include "files/sha256.hpp"
#include "hollyvane/store/file_store.hpp"
#include "hollyvane/store/wire.hpp"
#include "support/raw_db.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

namespace stdfs = std::filesystem;
using test::RawDb;
using testkit::TempDir;

// The content goes in as a single chunk at offset 0 whose length is the full size, under the hash
// of its own bytes.
void put_file(const stdfs::path& files_dir, std::string_view content, bool pending) {
  const Bytes bytes(content.begin(), content.end());
  auto put =
      FileStore(files_dir).write_chunk(files::hash_bytes(bytes), 0, bytes.size(), pending, bytes);
  ASSERT_TRUE(put.ok()) << put.error();
}

TEST(Location, AccountIds) {
  struct Case {
    std::string id;
    bool ok;
  };
  // The length limit is tested from both sides: 64 characters pass and 65 don't. Letters, digits,
  // "-" and "_" are accepted. An id becomes a folder name under "accounts", so "a/b" or ".." would
  // point somewhere else if it were let through.
  const Case cases[] = {
      {std::string(64, 'a'), true},
      {"Az09-_", true},
      {std::string(65, 'a'), false},
      {"", false},
      {"a.b", false},
      {"a/b", false},
      {"..", false},
      {"a b", false},
      {"caf\xC3\xA9", false},
  };
  for (const auto& c : cases) {
    auto location = Location::from_id(c.id);
    EXPECT_EQ(location.ok(), c.ok) << c.id;
    if (c.ok) {
      EXPECT_EQ(location->account_id(), c.id);
    } else {
      // The expected text uses the same quoting helper as other code may, so the last line of this
      // test also pins one message in full.
      EXPECT_EQ(location.error().text(), "invalid account id " + debug_quote(c.id));
    }
  }
  // No id at all means the account-less store, while an empty id is refused above.
  EXPECT_EQ(Location::from_id(std::nullopt).value(), Location::legacy());
  EXPECT_TRUE(Location::legacy().is_legacy());
  EXPECT_EQ(Location::from_id("a.b").error().text(), R"(invalid account id "a.b")");
}

TEST(DataDir, Paths) {
  DataDir data("/data");
  // The account-less store lives directly in the root, and an account has the same layout two
  // levels further down.
  EXPECT_EQ(data.dir(Location::legacy()), "/data");
  EXPECT_EQ(data.files(Location::legacy()), "/data/files");
  EXPECT_EQ(data.dir(Location::account("acc").value()), "/data/accounts/acc");
  EXPECT_EQ(data.files(Location::account("acc").value()), "/data/accounts/acc/files");
}

TEST(DataDir, OpenMakesPrivateDirectories) {
  TempDir tmp;
  DataDir data(tmp / "root");
  {
    // The block closes the store before the root's mode is changed and the next store is opened.
    auto legacy = data.open(Location::legacy());
    ASSERT_TRUE(legacy.ok()) << legacy.error();
    EXPECT_EQ(legacy->path(), tmp / "root" / "hollyvane.db");
  }
  EXPECT_EQ(testkit::mode_of(tmp / "root"), 0700u);

  ::chmod((tmp / "root").c_str(), 0755);
  auto account = data.open(Location::account("acc").value());
  ASSERT_TRUE(account.ok()) << account.error();
  EXPECT_TRUE(stdfs::exists(tmp / "root" / "accounts" / "acc" / "hollyvane.db"));
  // Opening an account creates two levels, and both have to be private, not just the innermost
  // one.
  EXPECT_EQ(testkit::mode_of(tmp / "root" / "accounts"), 0700u);
  EXPECT_EQ(testkit::mode_of(tmp / "root" / "accounts" / "acc"), 0700u);
}

TEST(DataDir, FormerDatabaseName) {
  TempDir tmp;
  DataDir data(tmp.path());
  { ASSERT_TRUE(Store::open(tmp / "plosk.db").ok()); }
  EXPECT_EQ(DataDir::db_in(tmp.path()), tmp / "plosk.db");
  auto store = data.open(Location::legacy());
  ASSERT_TRUE(store.ok());
  // The database is used under its former name and isn't renamed. A new, empty "hollyvane.db"
  // beside it would win from then on and hide the old data.
  EXPECT_EQ(store->path(), tmp / "plosk.db");
  EXPECT_FALSE(stdfs::exists(tmp / "hollyvane.db"));

  // The current name wins when both exist; a folder under the former name
  // is no database.
  TempDir other;
  stdfs::create_directory(other / "plosk.db");
  // The answer is the current name although no such file exists yet, so it is also the name for a
  // new database.
  EXPECT_EQ(DataDir::db_in(other.path()), other / "hollyvane.db");
}

TEST(DataDir, AccountsListsThoseWithADatabase) {
  TempDir tmp;
  DataDir data(tmp.path());
  EXPECT_TRUE(data.accounts().value().empty());  // no accounts folder yet

  const stdfs::path accounts = tmp / "accounts";
  // All four have a database, but the last two names aren't valid account ids and so aren't
  // listed. "b" is made before "a" to show that the result is sorted.
  for (const char* id : {"b", "a", "with space", "x.y"}) {
    stdfs::create_directories(accounts / id);
    // The file is empty, so the listing goes by its presence and doesn't need it to open as a
    // database.
    testkit::write_file(accounts / id / "hollyvane.db", "");
  }
  stdfs::create_directories(accounts / "no-db");
  stdfs::create_directories(accounts / "former");
  testkit::write_file(accounts / "former" / "plosk.db", "");
  testkit::write_file(accounts / "plain-file", "");
  EXPECT_EQ(data.accounts().value(), (std::vector<std::string>{"a", "b", "former"}));
}

TEST(DataDir, LegacyInfo) {
  TempDir tmp;
  DataDir data(tmp.path());
  // Without a database there is no summary at all, which is different from one full of zeros.
  EXPECT_FALSE(data.legacy_info().value().has_value());

  {
    // The store is closed at the end of this block, so the first summary below has to open the
    // database itself.
    auto store = data.open(Location::legacy());
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(store
                    ->put_cells(std::vector<Cell>{{"t", "a", "f", 1, "h", true},
                                                  {"t", "b", "f", 1, "h", true}})
                    .ok());
    ASSERT_TRUE(store->put_doc({"n", "x", 1, std::nullopt, false}, Bytes{1}).ok());
    ASSERT_TRUE(store->set_meta("epoch", "e7").ok());
    ASSERT_TRUE(store->set_meta("account_id", 12).ok());  // not a string: left out
  }
  put_file(tmp / "files", "one", false);
  testkit::write_file(tmp / "files" / (std::string(64, 'a') + ".part"), "x");

  // Two cells, one document and one file. The ".part" file isn't counted, and the numeric account
  // id reads as absent, not as an error.
  const LegacyInfo expect{2, 1, 1, "e7", std::nullopt};
  EXPECT_EQ(data.legacy_info().value(), expect);

  // Through a store the caller already has open.
  auto open = Store::open(tmp / "hollyvane.db");
  ASSERT_TRUE(open.ok());
  ASSERT_TRUE(open->set_meta("account_id", "acc").ok());
  // The id is now a string and shows up in the summary; the other values are unchanged.
  EXPECT_EQ(data.legacy_info(&open.value()).value(), (LegacyInfo{2, 1, 1, "e7", "acc"}));
}

TEST(DataDir, DiscardAndRemoveAll) {
  TempDir tmp;
  DataDir data(tmp.path());
  ASSERT_TRUE(data.discard_legacy().ok());  // nothing there: fine
  ASSERT_TRUE(data.remove_all().ok());

  { ASSERT_TRUE(data.open(Location::legacy()).ok()); }
  { ASSERT_TRUE(data.open(Location::account("acc").value()).ok()); }
  // Both database names are present, each with a companion file, so the removal has to cover the
  // former name as well as the current one.
  testkit::write_file(tmp / "plosk.db", "");
  testkit::write_file(tmp / "plosk.db-wal", "");
  testkit::write_file(tmp / "hollyvane.db-shm", "");
  testkit::write_file(tmp / "hollyvane.db-journal", "j");
  // The stored file is still pending, and it has to go along with its folder.
  put_file(tmp / "files", "one", true);
  testkit::write_file(tmp / "config.json", "{}\n");

  ASSERT_TRUE(data.discard_legacy().ok());
  for (const char* gone :
       {"hollyvane.db", "hollyvane.db-shm", "plosk.db", "plosk.db-wal", "files"}) {
    EXPECT_FALSE(stdfs::exists(tmp / gone)) << gone;
  }
  EXPECT_TRUE(stdfs::exists(tmp / "hollyvane.db-journal"));  // not a companion of a WAL database
  // Discarding the account-less store must not reach into the accounts, though they lie under the
  // same root.
  EXPECT_TRUE(stdfs::exists(tmp / "accounts" / "acc" / "hollyvane.db"));
  EXPECT_FALSE(data.legacy_info().value().has_value());

  ASSERT_TRUE(data.remove_all().ok());
  EXPECT_FALSE(stdfs::exists(tmp / "accounts"));
  // The configuration isn't part of any store, so it outlives even this removal.
  EXPECT_TRUE(stdfs::exists(tmp / "config.json"));
  EXPECT_TRUE(data.accounts().value().empty());
}

}  // namespace
}  // namespace hollyvane::store
