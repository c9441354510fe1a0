// The one-time copy of an older data folder: what it copies and how, what it
// leaves alone, and that a kill at any point leaves a whole copy or none
// under the final name.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "accounts/fault_hook.hpp"
#include "hollyvane/store/copy_once.hpp"
#include "migrate/copy_steps.hpp"
#include "support/raw_db.hpp"
#include "testkit/seeded_random.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

namespace stdfs = std::filesystem;
using Kind = CopyOutcome::Kind;
using test::RawDb;
using testkit::mode_of;
using testkit::read_file;
using testkit::TempDir;
using testkit::write_file;

// Names in a folder, sorted, recursively as "a/b".
std::vector<std::string> tree(const stdfs::path& root) {
  // A missing folder gives the same empty list as an empty one. Tests that care about the
  // difference have to ask for existence separately.
  std::vector<std::string> out;
  if (!stdfs::exists(root)) return out;
  // By default this iterator doesn't descend into linked folders, so a link counts as one name.
  // Names with a leading dot are listed too, which makes the marker and any temporary folder
  // visible.
  for (auto it = stdfs::recursive_directory_iterator(root);
       it != stdfs::recursive_directory_iterator(); ++it) {
    out.push_back(it->path().lexically_relative(root).string());
  }
  // Directory order is unspecified, so comparing with a fixed list needs the sort.
  std::sort(out.begin(), out.end());
  return out;
}

// The journal mode is set before the table is made. WAL mode is recorded in the database file and
// lasts after this connection closes; with DELETE, no journal stays behind once an insert has
// committed.
void make_db(const stdfs::path& path, int rows, const std::string& journal = "DELETE") {
  RawDb db(path);
  db.exec("PRAGMA journal_mode=" + journal);
  db.exec("CREATE TABLE IF NOT EXISTS t (v TEXT)");
  for (int i = 0; i < rows; ++i)
    db.exec("INSERT INTO t VALUES ('row " + std::to_string(i) + "')");
}

// The count comes back as text, so callers compare it with "3" and not 3. Opening read-only keeps
// the check from creating a database where the copy left none.
std::string rows(const stdfs::path& path) {
  RawDb db(path, SQLITE_OPEN_READONLY);
  return db.text("SELECT count(*) FROM t");
}

// The temporary folder must stay the first member: the two paths are built from it, and members
// are initialised in declaration order. The source folder is created, but the target and its
// parent are not, so a test starts with no target unless it makes one.
struct Folders {
  TempDir tmp;
  stdfs::path from = tmp / "old" / "app.plosk.desktop";
  stdfs::path to = tmp / "new" / "app.hollyvane.desktop";
  Folders() { stdfs::create_directories(from); }
};

TEST(CopyOnce, CopiesFilesFoldersLinksAndModesThenMarksTheTarget) {
  Folders f;
  write_file(f.from / "config.json", "{\"a\":1}");
  ::chmod((f.from / "config.json").c_str(), 0640);
  // The nested folder checks that the copy goes down the tree, and the unusual modes, 0640 and
  // 0750, check that permissions come along instead of being set by the process's defaults.
  stdfs::create_directories(f.from / "files" / "ab");
  write_file(f.from / "files" / "ab" / "abcd", "attachment bytes");
  ::chmod((f.from / "files").c_str(), 0750);
  // The link is relative, so it works in the copy only if its target text is carried over
  // unchanged.
  stdfs::create_symlink("files/ab/abcd", f.from / "link");
  // This folder is left out with its content, at the top and also inside "files". Neither one
  // shows up in the target's tree or in the counts.
  stdfs::create_directories(f.from / "WebKitCache");
  write_file(f.from / "WebKitCache" / "big", "cache");
  stdfs::create_directories(f.from / "files" / "WebKitCache");
  make_db(f.from / "store.sqlite", 3);

  auto outcome = copy_dir_once(f.from, f.to);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->kind, Kind::Copied);
  // The link counts as a file but adds no bytes to the sum below.
  EXPECT_EQ(outcome->stats.files, 3u);  // config.json, abcd, link
  EXPECT_EQ(outcome->stats.databases, 1u);
  // That is 7 bytes for {"a":1}, 16 for "attachment bytes", and the size of the database. The
  // database is measured in the target, because a database copy needn't have the same size as its
  // source.
  EXPECT_EQ(outcome->stats.bytes,
            7u + 16u + static_cast<std::uint64_t>(stdfs::file_size(f.to / "store.sqlite")));

  EXPECT_EQ(tree(f.to),
            (std::vector<std::string>{".migrated.json", "config.json", "files", "files/ab",
                                      "files/ab/abcd", "link", "store.sqlite"}));
  EXPECT_EQ(read_file(f.to / "files" / "ab" / "abcd"), "attachment bytes");
  EXPECT_EQ(stdfs::read_symlink(f.to / "link"), "files/ab/abcd");
  EXPECT_EQ(mode_of(f.to / "config.json") & 0777, 0640u);
  EXPECT_EQ(mode_of(f.to / "files") & 0777, 0750u);
  // The target folder itself is private.
  EXPECT_EQ(mode_of(f.to) & 0777, 0700u);
  EXPECT_EQ(rows(f.to / "store.sqlite"), "3");

  const std::string marker = read_file(f.to / ".migrated.json");
  EXPECT_NE(marker.back(), '\n');
  auto json = nlohmann::json::parse(marker);
  EXPECT_EQ(json["from"], f.from.string());
  EXPECT_EQ(json["files"], 3);
  EXPECT_EQ(json["databases"], 1);
  EXPECT_GT(json["copiedAt"].get<std::uint64_t>(), 1'600'000'000u);
  // The text up to the number is 13 characters long, so 16 characters reach three digits into the
  // byte count. A SQLite file with a table is far larger than 100 bytes, so those three digits
  // exist.
  EXPECT_EQ(marker.substr(0, 16),
            "{\n  \"bytes\": " + std::to_string(outcome->stats.bytes).substr(0, 3));
  // Parsing loses the order of the keys, so the order is checked on the text itself.
  EXPECT_LT(marker.find("\"bytes\""), marker.find("\"copiedAt\""));
  EXPECT_LT(marker.find("\"databases\""), marker.find("\"files\""));
  EXPECT_LT(marker.find("\"files\""), marker.find("\"from\""));

  // The second run finds the marker and does nothing, whatever the source holds.
  write_file(f.from / "later.txt", "new");
  // The new source file tells "did nothing" apart from "copied the same again".
  auto again = copy_dir_once(f.from, f.to);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->kind, Kind::AlreadyDone);
  EXPECT_FALSE(stdfs::exists(f.to / "later.txt"));
}

TEST(CopyOnce, MarkerTextIsSortedIndentedAndReplacesBadBytes) {
  // The values are files, databases and bytes, in that order; the text sorts its keys by name. The
  // path ends in a byte that isn't valid UTF-8 and can't stand in JSON, so it becomes the
  // replacement character.
  CopyStats stats{2, 1, 300};
  EXPECT_EQ(copy::marker_text(stats, 1700000000, "/a/b\xff"),
            "{\n  \"bytes\": 300,\n  \"copiedAt\": 1700000000,\n  \"databases\": 1,\n"
            "  \"files\": 2,\n  \"from\": \"/a/b\xef\xbf\xbd\"\n}");
}

TEST(CopyOnce, OldDatabaseWithItsLogBecomesOneCurrentDatabase) {
  Folders f;
  // A writer that never checkpoints: the rows live in the log.
  RawDb writer(f.from / "plosk.db");
  writer.exec("PRAGMA journal_mode=WAL");
  // Without this, SQLite could move the log into the main file by itself. The writer also stays
  // open for the whole test, because closing the last connection would normally do the same and
  // remove the log.
  writer.exec("PRAGMA wal_autocheckpoint=0");
  writer.exec("CREATE TABLE t (v TEXT)");
  for (int i = 0; i < 20; ++i)
    writer.exec("INSERT INTO t VALUES ('x')");
  // If the log weren't there, the test would pass without showing anything about it.
  ASSERT_TRUE(stdfs::exists(f.from / "plosk.db-wal"));

  auto outcome = copy_dir_once(f.from, f.to);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->stats.databases, 1u);
  EXPECT_EQ(outcome->stats.files, 0u);
  // The old name becomes the current one, and no log or index file comes along. The 20 rows below
  // can be there only if the log was read into the copy.
  EXPECT_EQ(tree(f.to), (std::vector<std::string>{".migrated.json", "hollyvane.db"}));
  EXPECT_EQ(rows(f.to / "hollyvane.db"), "20");
}

TEST(CopyOnce, BothDatabaseNamesAreKeptWhenBothExist) {
  Folders f;
  make_db(f.from / "plosk.db", 1);
  make_db(f.from / "hollyvane.db", 2);
  auto outcome = copy_dir_once(f.from, f.to);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->stats.databases, 2u);
  // Renaming here would make both land on one name, so each keeps its own. The different row
  // counts show which is which.
  EXPECT_EQ(rows(f.to / "plosk.db"), "1");
  EXPECT_EQ(rows(f.to / "hollyvane.db"), "2");
}

// None of these cases is an error: the call succeeds and the kind says why nothing was copied.
TEST(CopyOnce, WhatItLeavesAlone) {
  struct Case {
    const char* name;
    std::function<void(Folders&)> arrange;
    Kind expected;
  };
  // The source folder already exists and is empty when a case begins, so "empty source" has
  // nothing to arrange. The last target is also not empty, which means the marker has to be looked
  // for before the entries are. Its content is just "{}", so its presence is enough.
  const Case cases[] = {
      {"no source", [](Folders& f) { stdfs::remove(f.from); }, Kind::NothingToCopy},
      {"empty source", [](Folders&) {}, Kind::NothingToCopy},
      {"source is a file",
       [](Folders& f) {
         stdfs::remove(f.from);
         write_file(f.from, "x");
       },
       Kind::NothingToCopy},
      {"target has an entry",
       [](Folders& f) {
         write_file(f.from / "a", "old");
         stdfs::create_directories(f.to);
         write_file(f.to / "b", "new");
       },
       Kind::TargetNotEmpty},
      {"target carries the marker",
       [](Folders& f) {
         write_file(f.from / "a", "old");
         stdfs::create_directories(f.to);
         write_file(f.to / ".migrated.json", "{}");
       },
       Kind::AlreadyDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    c.arrange(f);
    const auto before = tree(f.to);
    auto outcome = copy_dir_once(f.from, f.to);
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(outcome->kind, c.expected);
    // The comparison also covers targets that don't exist: both lists are then empty.
    EXPECT_EQ(tree(f.to), before);
  }
}

// An empty folder holds nothing that could be lost, so unlike a target with an entry it doesn't
// stop the copy.
TEST(CopyOnce, AnEmptyTargetFolderIsReplaced) {
  Folders f;
  write_file(f.from / "a", "old");
  stdfs::create_directories(f.to);
  auto outcome = copy_dir_once(f.from, f.to);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->kind, Kind::Copied);
  EXPECT_EQ(read_file(f.to / "a"), "old");
}

TEST(CopyOnce, RefusesTargetsItCannotCopyInto) {
  Folders f;
  write_file(f.from / "a", "old");
  stdfs::create_directories(f.to.parent_path());
  write_file(f.to, "a file");
  auto file = copy_dir_once(f.from, f.to);
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().text(), f.to.string() + " is not a folder");

  // A bare name has an empty parent path, and the parent is where the temporary folder is placed
  // next to the target.
  auto root = copy_dir_once(f.from, "relative");
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error().text(), "can't copy into relative");
}

TEST(CopyOnce, LeftoversOfEarlierRunsAreRemovedFirst) {
  Folders f;
  write_file(f.from / "a", "old");
  const stdfs::path parent = f.to.parent_path();
  // The leftover carries this target's prefix and a number from another run. The folder within it
  // checks that the removal goes all the way down.
  const stdfs::path leftover = parent / copy::temp_name("app.hollyvane.desktop", 999999);
  stdfs::create_directories(leftover / "deep");
  write_file(leftover / "deep" / "half", "half");
  // This name belongs to a different target. The prefix includes the target's name, so a cleanup
  // that matched only "migrating-" would delete another copy's work.
  write_file(parent / ".other.migrating-1", "not ours");

  auto outcome = copy_dir_once(f.from, f.to);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_FALSE(stdfs::exists(leftover));
  EXPECT_TRUE(stdfs::exists(parent / ".other.migrating-1"));
  EXPECT_EQ(copy::temp_prefix("x"), ".x.migrating-");
}

TEST(CopyOnce, UnreadableDatabaseIsCopiedAsFilesWithItsJournal) {
  Folders f;
  // These bytes have no SQLite header, yet the file still counts as a database, as asserted below.
  // The failure comes only when it is read as one.
  write_file(f.from / "data.db", std::string(4096, '\0'));
  write_file(f.from / "data.db-journal", "journal bytes");
  write_file(f.from / "data.db-shm", "index");
  ASSERT_TRUE(*copy::is_database(f.from / "data.db"));

  ::testing::internal::CaptureStderr();
  auto outcome = copy_dir_once(f.from, f.to);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->stats.databases, 0u);
  // The database and its journal are copied, because the journal may be needed to restore the
  // database. The "-shm" index isn't copied. The bytes are 4096 plus the 13 of "journal bytes".
  EXPECT_EQ(outcome->stats.files, 2u);
  EXPECT_EQ(outcome->stats.bytes, 4096u + 13u);
  EXPECT_EQ(tree(f.to), (std::vector<std::string>{".migrated.json", "data.db", "data.db-journal"}));
  // Only the start and the end of the message are compared; the text between the parentheses is
  // the cause of the failure and isn't fixed here.
  EXPECT_EQ(
      err.rfind("hollyvane: " + (f.from / "data.db").string() + " isn't readable as a database (",
                0),
      0u)
      << err;
  EXPECT_NE(err.find("); copying its files as they are\n"), std::string::npos) << err;
}

TEST(CopyOnce, WriteLockedDatabaseFallsBackToItsFilesAfterBoundedRetries) {
  Folders f;
  make_db(f.from / "hollyvane.db", 5);
  RawDb writer(f.from / "hollyvane.db");
  // In this journal mode an exclusive transaction keeps readers out as well as writers, so the
  // copy can't read the source through SQLite while it lasts. The empty string means that both
  // statements succeeded.
  ASSERT_EQ(writer.exec("BEGIN EXCLUSIVE; INSERT INTO t VALUES ('uncommitted');"), "");

  ::testing::internal::CaptureStderr();
  const auto started = std::chrono::steady_clock::now();
  auto outcome = copy_dir_once(f.from, f.to);
  const auto took = std::chrono::steady_clock::now() - started;
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_NE(err.find("(the database stayed locked)"), std::string::npos) << err;
  // The lock is held until after the copy returns, so waiting for its release would never end. The
  // limit is generous to allow for slow machines.
  EXPECT_LT(took, std::chrono::seconds(15));
  // This ends the transaction in the source only; the copy was made while it was still open. The
  // copy must show 5 rows, not 6.
  writer.exec("ROLLBACK");
  // The copy with its hot journal opens as the last committed state.
  EXPECT_EQ(rows(f.to / "hollyvane.db"), "5");
}

TEST(CopyOnce, FailedStepsRemoveTheTemporaryFolder) {
  using testing::FsStep;
  // These are three points of the work: copying an entry, writing the marker, and the rename to
  // the final name.
  for (FsStep failing : {FsStep::CopyEntry, FsStep::CopyMarker, FsStep::CopyRename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    Folders f;
    write_file(f.from / "a", "old");
    // The hook's return value is the error that the step reports; 0 lets the step go ahead.
    testing::set_fault_hook([&](FsStep step, const stdfs::path&, const stdfs::path&) {
      return step == failing ? EIO : 0;
    });
    auto outcome = copy_dir_once(f.from, f.to);
    // The hook is cleared before the first assertion. A failed one would leave the test at once,
    // with a hook still set that refers to a local variable.
    testing::set_fault_hook({});
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().kind(), StoreError::Kind::Io);
    EXPECT_NE(outcome.error().text().find(": Input/output error"), std::string::npos);
    // Neither the temporary folder nor the final name is left, so a later run starts afresh.
    EXPECT_EQ(tree(f.to.parent_path()), std::vector<std::string>{});
    EXPECT_EQ(read_file(f.from / "a"), "old");
  }
}

// --- kills ---

std::vector<std::string> contents(const stdfs::path& root) {
  std::vector<std::string> out;
  for (const auto& name : tree(root)) {
    if (name == ".migrated.json") continue;
    const stdfs::path p = root / name;
    // Folders and databases get an empty content and are compared by name alone. A database's
    // bytes may differ after a copy although its rows are the same.
    out.push_back(name + "=" +
                  (stdfs::is_regular_file(p) && !name.ends_with(".db") ? read_file(p) : ""));
  }
  return out;
}

// A source with folders, files and a database, as an older release left it.
void fill_source(const stdfs::path& from, int files) {
  // File 5, for example, is d1/f5 with 2005 bytes of 'f'. Sizes and letters vary, so files that
  // were cut short or mixed up don't pass as equal.
  for (int i = 0; i < files; ++i) {
    const stdfs::path dir = from / ("d" + std::to_string(i % 4));
    stdfs::create_directories(dir);
    write_file(dir / ("f" + std::to_string(i)),
               std::string(2000 + i, static_cast<char>('a' + i % 26)));
  }
  make_db(from / "plosk.db", 50, "WAL");
}

// The target under its final name is either absent or whole and marked.
void expect_whole_or_none(const stdfs::path& from, const stdfs::path& to) {
  // No target is a valid result after a kill. Callers that need a finished copy have to check for
  // it themselves, as rerun_finishes does.
  if (!stdfs::exists(to)) return;
  ASSERT_TRUE(stdfs::is_regular_file(to / ".migrated.json"));
  EXPECT_EQ(rows(to / "hollyvane.db"), "50");
  auto expected = contents(from);
  // The database has a different name on each side, so it is removed from both lists and checked
  // by its row count. Matching the start of the name also removes its log and index files.
  std::erase_if(expected, [](const std::string& s) { return s.starts_with("plosk.db"); });
  auto got = contents(to);
  std::erase_if(got, [](const std::string& s) { return s.starts_with("hollyvane.db"); });
  EXPECT_EQ(got, expected);
}

void rerun_finishes(const stdfs::path& from, const stdfs::path& to) {
  auto outcome = copy_dir_once(from, to);
  ASSERT_TRUE(outcome) << outcome.error();
  // Which one it is depends on the kill: before the rename the copy has to be made again, after it
  // the marker is found.
  EXPECT_TRUE(outcome->kind == Kind::Copied || outcome->kind == Kind::AlreadyDone);
  expect_whole_or_none(from, to);
  EXPECT_TRUE(stdfs::exists(to / ".migrated.json"));
  // The killed run had no chance to clean up after itself, so this run has to remove its temporary
  // folder too.
  for (const auto& entry : stdfs::directory_iterator(to.parent_path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".app.hollyvane.desktop.migrating-"))
        << entry.path();
  }
}

// The child copies and is killed at the n-th step it reaches.
int copy_killed_at(const stdfs::path& from, const stdfs::path& to, int n) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int reached = 0;
    // The count starts at 0, so n = 0 kills at the first step. SIGKILL can't be caught, so no
    // cleanup runs. The hook is set in the child alone and needs no reset in the parent.
    testing::set_fault_hook([&](testing::FsStep, const stdfs::path&, const stdfs::path&) {
      if (reached++ == n) ::raise(SIGKILL);
      return 0;
    });
    // The child gets past this call only if it reaches no more than n steps. It then leaves
    // through _exit, which skips the destructors that would delete the folders the parent still
    // uses.
    auto outcome = copy_dir_once(from, to);
    ::_exit(outcome ? 0 : 2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(CopyOnceKills, AKillAtEveryStepLeavesAWholeCopyOrNone) {
  Folders f;
  fill_source(f.from, 6);
  // The number of steps isn't written down anywhere: n grows until a child ends by itself. The
  // target is new for each n, while the source is shared, as the copy leaves it in place.
  for (int n = 0;; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    TempDir fresh;
    const stdfs::path to = fresh / "new" / "app.hollyvane.desktop";
    const int status = copy_killed_at(f.from, to, n);
    expect_whole_or_none(f.from, to);
    rerun_finishes(f.from, to);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      break;  // the copy ran through: every step has had its kill
    }
    // This stops the loop if the copy never runs through; a child still being killed at n = 100
    // fails the test.
    ASSERT_LT(n, 100);
  }
}

TEST(CopyOnceKills, KillNineAtRandomMomentsThenARerun) {
  testkit::SeededRandom rng;
  Folders f;
  // With 200 files the copy takes longer, which gives a random kill more chance to land in the
  // middle of it.
  fill_source(f.from, 200);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir fresh;
    const stdfs::path to = fresh / "new" / "app.hollyvane.desktop";
    pid_t pid = ::fork();
    if (pid == 0) {
      auto outcome = copy_dir_once(f.from, to);
      ::_exit(outcome ? 0 : 2);
    }
    // The wait is between 0 and 59,999 microseconds, so a kill can also fall between the hook's
    // steps. A child that has already finished stays unreaped until waitpid, so its process id
    // can't have passed to another process.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child's exit status is not looked at: killed or finished, the same rule holds for the
    // target.
    expect_whole_or_none(f.from, to);
    rerun_finishes(f.from, to);
  }
}

}  // namespace
}  // namespace hollyvane::store
