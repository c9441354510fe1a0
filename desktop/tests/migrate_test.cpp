// The start-up migration: which folders are paired, what it prints, and which
// data folder the run uses.
#include <gtest/gtest.h>

#include "migrate/run.hpp"
#include "support/raw_db.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop {
namespace {

namespace fs = std::filesystem;
using testkit::read_file;
using testkit::TempDir;
using testkit::write_file;

// Machine's path helpers spell out the same two identifiers, so a change here has to be made there
// too.
AppContext context() {
  AppContext c;
  c.identifier = "app.hollyvane.desktop";
  c.legacy_identifier = "app.plosk.desktop";
  return c;
}

// A computer for one test: a temporary home, and a lookup that answers with paths inside it, so
// the migration never touches the real user's folders.
struct Machine {
  TempDir home;
  // Built from home, so it has to be declared after it: members are initialised in declaration
  // order.
  fs::path data = home / "data";
  EnvLookup env() const {
    // Captures this, so the lookup must not outlive the Machine.
    return [this](const char* name) -> std::optional<std::string> {
      if (std::string_view(name) == "HOME") return home.path().string();
      if (std::string_view(name) == "XDG_DATA_HOME") return data.string();
      if (std::string_view(name) == "XDG_CACHE_HOME") return (home / "cache").string();
      return std::nullopt;
    };
  }
  fs::path legacy() const { return data / "app.plosk.desktop"; }
  fs::path current() const { return data / "app.hollyvane.desktop"; }
  fs::path legacy_webview() const { return data / "WebKit" / "app.plosk.desktop"; }
  fs::path current_webview() const { return data / "WebKit" / "app.hollyvane.desktop"; }

  // Runs the migration; returns the data folder it chose and what it printed.
  std::pair<fs::path, std::string> start() const {
    ::testing::internal::CaptureStderr();
    auto dirs = migrate::run(context(), env());
    std::string err = ::testing::internal::GetCapturedStderr();
    // On an error the test goes on with an empty path, which then fails the caller's check of the
    // folder as well.
    EXPECT_TRUE(dirs) << dirs.error();
    return {dirs ? dirs->data_dir : fs::path(), err};
  }
};

TEST(Migrate, PairsTheDataAndWebViewFoldersWithTheLegacyOnes) {
  // The second path names the same folder as the first with a doubled slash. It must not produce a
  // third pair, and neither must the cache folder, which comes last.
  AppFolders folders{"/d/app.new", "/d//app.new", "/home", "/d/WebKit/app.new", "/c/app.new"};
  auto pairs = migrate::folder_pairs(folders, "app.new", "app.old");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], std::make_pair(fs::path("/d/app.old"), fs::path("/d/app.new")));
  EXPECT_EQ(pairs[1], std::make_pair(fs::path("/d/WebKit/app.old"), fs::path("/d/WebKit/app.new")));
  // With equal identifiers a folder would be paired with itself, so there is nothing to pair.
  EXPECT_TRUE(migrate::folder_pairs(folders, "app.new", "app.new").empty());
}

TEST(Migrate, FirstStartCopiesOnceAndTheSecondPrintsNothing) {
  Machine m;
  fs::create_directories(m.legacy());
  {
    // The inner block ends the database object's life before the migration reads the folder.
    store::test::RawDb db(m.legacy() / "plosk.db");
    db.exec("CREATE TABLE t (v); INSERT INTO t VALUES (1);");
  }
  // Cache content isn't worth carrying over: this folder must be missing from the copy, while the
  // file beside it arrives.
  fs::create_directories(m.legacy_webview() / "WebKitCache");
  write_file(m.legacy_webview() / "localstorage", "page data");

  auto [dir, err] = m.start();
  EXPECT_EQ(dir, m.current());
  EXPECT_TRUE(fs::exists(m.current() / "hollyvane.db"));
  EXPECT_TRUE(fs::exists(m.current() / ".migrated.json"));
  EXPECT_EQ(read_file(m.current_webview() / "localstorage"), "page data");
  EXPECT_FALSE(fs::exists(m.current_webview() / "WebKitCache"));
  // The database's size depends on SQLite, so it is read from the copy. The other figures are
  // fixed: the database counts as a database and not as a file, and "page data" is 9 bytes.
  const std::string size = std::to_string(fs::file_size(m.current() / "hollyvane.db"));
  EXPECT_EQ(err, "hollyvane: copied " + m.legacy().string() + " to " + m.current().string() +
                     " (0 files, 1 databases, " + size +
                     " bytes); the old folder is kept as a backup\n"
                     "hollyvane: copied " +
                     m.legacy_webview().string() + " to " + m.current_webview().string() +
                     " (1 files, 0 databases, 9 bytes); the old folder is kept as a backup\n");
  EXPECT_TRUE(fs::exists(m.legacy() / "plosk.db"));

  // Both folders hold data now, just as in BothHoldingDataLeavesBothAlone, yet no warning may
  // appear: a folder filled by an earlier migration is a normal state.
  auto [again, quiet] = m.start();
  EXPECT_EQ(again, m.current());
  EXPECT_EQ(quiet, "");
}

// The current folder was filled without a migration, so copying could mix two sets of data. The
// run keeps the current folder and says why nothing was copied.
TEST(Migrate, BothHoldingDataLeavesBothAlone) {
  Machine m;
  fs::create_directories(m.legacy());
  write_file(m.legacy() / "a", "old");
  fs::create_directories(m.current());
  write_file(m.current() / "b", "new");
  auto [dir, err] = m.start();
  EXPECT_EQ(dir, m.current());
  EXPECT_EQ(err, "hollyvane: not copying " + m.legacy().string() + ": " + m.current().string() +
                     " already has data (both are left as they are)\n");
  EXPECT_FALSE(fs::exists(m.current() / "a"));
  EXPECT_FALSE(fs::exists(m.legacy() / "b"));
}

TEST(Migrate, AFailedDataCopyUsesTheLegacyFolderForThisRun) {
  Machine m;
  fs::create_directories(m.legacy());
  write_file(m.legacy() / "a", "old");
  // Root ignores permission bits; a file where the folder should be fails for anyone.
  fs::create_directories(m.data);
  write_file(m.current(), "in the way");
  auto [dir, err] = m.start();
  // The run falls back to the folder that has the user's data, so a failed copy doesn't look like
  // an empty app.
  EXPECT_EQ(dir, m.legacy());
  EXPECT_EQ(err, "hollyvane: could not copy " + m.legacy().string() + " to " +
                     m.current().string() + ": " + m.current().string() +
                     " is not a folder. Using the old folder for now; the next start tries "
                     "again.\n");
}

// A first installation: neither folder exists, and the current one is still the answer.
TEST(Migrate, NoLegacyFoldersNoOutput) {
  Machine m;
  auto [dir, err] = m.start();
  EXPECT_EQ(dir, m.current());
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace hollyvane::desktop
