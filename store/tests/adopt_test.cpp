// Adopting the account-less store into an account: all or nothing as the root
// sees it, whichever step fails.
#include <functional>
#include <map>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "accounts/fault_hook.hpp"
#include "files/sha256.hpp"
#include "hollyvane/store/data_dir.hpp"
#include "hollyvane/store/file_store.hpp"
#include "support/raw_db.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

namespace stdfs = std::filesystem;
using test::RawDb;
using testing::FsStep;
using testkit::TempDir;

// Every regular file under `dir` (outside accounts/) with the hash of its
// content. Database files are listed by name only: a checkpoint may rewrite
// their bytes without changing what they hold, which legacy_info shows.
std::map<std::string, std::string> snapshot(const stdfs::path& dir) {
  std::map<std::string, std::string> files;
  for (auto it = stdfs::recursive_directory_iterator(dir);
       it != stdfs::recursive_directory_iterator(); ++it) {
    const auto relative = stdfs::relative(it->path(), dir).string();
    if (relative == "accounts") {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    const std::string name = it->path().filename().string();
    const bool database =
        name.ends_with(".db") || name.ends_with(".db-wal") || name.ends_with(".db-shm");
    const std::string content = testkit::read_file(it->path());
    files[relative] =
        database ? "database file" : files::hash_bytes(Bytes(content.begin(), content.end()));
  }
  return files;
}

// An account-less store with two cells, a note, an epoch and a file.
void make_legacy(const stdfs::path& root, const std::string& db_name = "hollyvane.db") {
  auto store = Store::open(root / db_name);
  ASSERT_TRUE(store.ok()) << store.error();
  ASSERT_TRUE(store
                  ->put_cells(std::vector<Cell>{{"t", "a", "f", 1, "h", true},
                                                {"t", "b", "f", 2, "h", false}})
                  .ok());
  ASSERT_TRUE(store->put_doc({"n", "x", 1, std::nullopt, false}, Bytes{1, 2}).ok());
  ASSERT_TRUE(store->set_meta("epoch", "e1").ok());
  const Bytes content = {'h', 'i'};
  ASSERT_TRUE(
      FileStore(root / "files").write_chunk(files::hash_bytes(content), 0, 2, true, content).ok());
}

class AdoptTest : public ::testing::Test {
 protected:
  void TearDown() override { testing::set_fault_hook(nullptr); }

  void make_legacy(const std::string& db_name = "hollyvane.db") {
    store::make_legacy(root(), db_name);
  }
  stdfs::path root() const { return tmp_.path(); }
  stdfs::path account_dir() const { return root() / "accounts" / "acc"; }

  TempDir tmp_;
  DataDir data_{tmp_.path()};
};

TEST_F(AdoptTest, MovesEverythingIntoTheAccount) {
  make_legacy();
  auto adopted = data_.adopt_legacy("acc");
  ASSERT_TRUE(adopted.ok()) << adopted.error();

  EXPECT_EQ(adopted->path(), account_dir() / "hollyvane.db");
  EXPECT_EQ(adopted->counts().value(), (Counts{2, 1, 1}));
  EXPECT_EQ(adopted->get_meta("epoch").value(), nlohmann::json("e1"));
  EXPECT_FALSE(stdfs::exists(root() / "hollyvane.db"));
  EXPECT_FALSE(stdfs::exists(root() / "files"));
  EXPECT_EQ(FileStore(account_dir() / "files").list().value().size(), 1u);
  EXPECT_EQ(testkit::mode_of(account_dir()), 0700u);
  EXPECT_EQ(testkit::mode_of(root() / "accounts"), 0700u);
  EXPECT_FALSE(data_.legacy_info().value().has_value());
  EXPECT_EQ(data_.accounts().value(), std::vector<std::string>{"acc"});
}

TEST_F(AdoptTest, FormerNameTakesTheCurrentName) {
  make_legacy("plosk.db");
  EXPECT_EQ(data_.legacy_info().value()->cells, 2u);
  auto adopted = data_.adopt_legacy("acc");
  ASSERT_TRUE(adopted.ok()) << adopted.error();
  EXPECT_EQ(adopted->path(), account_dir() / "hollyvane.db");
  EXPECT_FALSE(stdfs::exists(root() / "plosk.db"));
}

TEST(Adopt, RefusalsMoveNothing) {
  struct Case {
    const char* name;
    std::function<void(const stdfs::path& root, DataDir& data)> setup;
    std::string id;
    std::string error;
  };
  const Case cases[] = {
      {"invalid id", [](auto& root, auto&) { make_legacy(root); }, "a/b",
       R"(invalid account id "a/b")"},
      {"no legacy data", [](auto&, auto&) {}, "acc", "no legacy data"},
      {"account with rows",
       [](auto& root, DataDir& data) {
         make_legacy(root);
         auto store = data.open(Location::account("acc").value());
         ASSERT_TRUE(store->put_cells(std::vector<Cell>{{"t", "x", "f", 1, "h", true}}).ok());
       },
       "acc", "this account already has local data"},
      {"account with files",
       [](auto& root, auto&) {
         make_legacy(root);
         stdfs::create_directories(root / "accounts" / "acc" / "files");
         testkit::write_file(root / "accounts" / "acc" / "files" / "x.part", "x");
       },
       "acc", "this account already has local data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    DataDir data(tmp.path());
    c.setup(tmp.path(), data);
    const auto before = snapshot(tmp.path());
    auto adopted = data.adopt_legacy(c.id);
    ASSERT_FALSE(adopted.ok());
    EXPECT_EQ(adopted.error().text(), c.error);
    EXPECT_EQ(snapshot(tmp.path()), before);
  }
}

TEST_F(AdoptTest, EmptyAccountDatabaseMakesWay) {
  make_legacy();
  { ASSERT_TRUE(data_.open(Location::account("acc").value()).ok()); }
  stdfs::create_directories(account_dir() / "files");
  auto adopted = data_.adopt_legacy("acc");
  ASSERT_TRUE(adopted.ok()) << adopted.error();
  EXPECT_EQ(adopted->counts().value(), (Counts{2, 1, 1}));
}

TEST_F(AdoptTest, BusyLegacyStoreStopsBeforeMoving) {
  make_legacy();
  // A reader whose snapshot includes frames of the write-ahead log blocks
  // the truncating checkpoint.
  RawDb reader(root() / "hollyvane.db");
  ASSERT_EQ(reader.exec("INSERT INTO meta VALUES ('k', '1')"), "");
  ASSERT_EQ(reader.exec("BEGIN"), "");
  ASSERT_EQ(reader.text("SELECT count(*) FROM cells"), "2");
  const auto before = snapshot(root());
  auto adopted = data_.adopt_legacy("acc");
  ASSERT_FALSE(adopted.ok());
  EXPECT_EQ(adopted.error().text(),
            "the local database is busy; close other Hollyvane windows and try again");
  reader.exec("COMMIT");
  EXPECT_TRUE(stdfs::exists(root() / "hollyvane.db"));
  EXPECT_EQ(snapshot(root()), before);
}

// A failing rename at each position of the move list puts back what moved.
// An idle second connection keeps the write-ahead-log companions in place,
// so all four moves are there to fail.
TEST_F(AdoptTest, RenameFailureAtEachStepLeavesTheRootAsItWas) {
  make_legacy();
  RawDb idle(root() / "hollyvane.db");
  ASSERT_EQ(idle.text("SELECT count(*) FROM cells"), "2");

  const std::vector<std::string> sources = {"hollyvane.db", "hollyvane.db-wal", "hollyvane.db-shm",
                                            "files"};
  for (std::size_t fail_at = 0; fail_at < sources.size(); ++fail_at) {
    SCOPED_TRACE("failing move " + sources[fail_at]);
    const auto before = snapshot(root());
    ASSERT_TRUE(before.count("hollyvane.db-wal") && before.count("hollyvane.db-shm"));
    std::vector<std::string> seen;
    testing::set_fault_hook([&](FsStep step, const stdfs::path& from, const stdfs::path&) {
      if (step != FsStep::Rename) return 0;
      seen.push_back(from.filename().string());
      return seen.size() == fail_at + 1 ? EACCES : 0;
    });
    auto adopted = data_.adopt_legacy("acc");
    testing::set_fault_hook(nullptr);
    ASSERT_FALSE(adopted.ok());
    EXPECT_EQ(adopted.error().text(), "file error: Permission denied");
    EXPECT_EQ(seen, std::vector<std::string>(sources.begin(), sources.begin() + fail_at + 1));
    EXPECT_EQ(snapshot(root()), before);
    EXPECT_EQ(data_.legacy_info().value(), (LegacyInfo{2, 1, 1, "e1", std::nullopt}));
    EXPECT_FALSE(stdfs::exists(account_dir() / "hollyvane.db"));
    EXPECT_TRUE(stdfs::exists(account_dir()));  // the account's directory stays
  }
}

TEST_F(AdoptTest, UndoGoesOnPastAFailedMoveBack) {
  make_legacy();
  testing::set_fault_hook([](FsStep step, const stdfs::path& from, const stdfs::path&) {
    if (step == FsStep::VerifyOpen) return EIO;
    // The database cannot go back; the files folder still does.
    if (step == FsStep::RenameBack && from.filename() == "hollyvane.db") return EBUSY;
    return 0;
  });
  ::testing::internal::CaptureStderr();
  auto adopted = data_.adopt_legacy("acc");
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(adopted.ok());
  EXPECT_EQ(adopted.error().text(), "file error: Input/output error");
  EXPECT_EQ(err, "hollyvane: could not move " + (account_dir() / "hollyvane.db").string() +
                     " back to " + (root() / "hollyvane.db").string() +
                     ": Device or resource busy\n");
  EXPECT_TRUE(stdfs::exists(root() / "files"));
  EXPECT_TRUE(stdfs::exists(account_dir() / "hollyvane.db"));
}

TEST_F(AdoptTest, VerificationMismatchPutsFilesBackUnderTheirNames) {
  make_legacy("plosk.db");
  // Something changes the moved copy before it is verified.
  testing::set_fault_hook([](FsStep step, const stdfs::path& from, const stdfs::path&) {
    if (step == FsStep::VerifyOpen) {
      RawDb raw(from);
      raw.exec("INSERT INTO cells VALUES ('t', 'z', 'f', '1', 'h', 1)");
    }
    return 0;
  });
  auto adopted = data_.adopt_legacy("acc");
  ASSERT_FALSE(adopted.ok());
  EXPECT_EQ(adopted.error().text(),
            "the moved local database doesn't match the original (Counts { cells: 3, doc_meta: 1, "
            "doc_state: 1 } vs Counts { cells: 2, doc_meta: 1, doc_state: 1 }); nothing was "
            "changed");
  EXPECT_TRUE(stdfs::exists(root() / "plosk.db"));
  EXPECT_FALSE(stdfs::exists(root() / "hollyvane.db"));
  EXPECT_TRUE(stdfs::exists(root() / "files"));
  EXPECT_FALSE(stdfs::exists(account_dir() / "hollyvane.db"));
  EXPECT_FALSE(stdfs::exists(account_dir() / "files"));
}

TEST_F(AdoptTest, FlushFailureAfterTheMovesKeepsTheData) {
  make_legacy();
  testing::set_fault_hook([&](FsStep step, const stdfs::path& from, const stdfs::path&) {
    return step == FsStep::SyncDir && from == root() ? EIO : 0;
  });
  auto adopted = data_.adopt_legacy("acc");
  ASSERT_FALSE(adopted.ok());
  EXPECT_EQ(adopted.error().text(), "file error: Input/output error");
  EXPECT_FALSE(stdfs::exists(root() / "hollyvane.db"));
  EXPECT_TRUE(stdfs::exists(account_dir() / "hollyvane.db"));
  EXPECT_EQ(data_.accounts().value(), std::vector<std::string>{"acc"});
}

// What a start of the app does with the data directory: finish whatever
// adoption a crash cut short, then adopt what is still at the root, as the
// page does when the account-less store is this account's.
void restart_and_adopt(const stdfs::path& root) {
  DataDir data(root);
  auto resumed = data.resume_adoption();
  ASSERT_TRUE(resumed.ok()) << resumed.error();
  auto info = data.legacy_info();
  ASSERT_TRUE(info.ok()) << info.error();
  if (info->has_value()) {
    auto adopted = data.adopt_legacy("acc");
    ASSERT_TRUE(adopted.ok()) << adopted.error();
  }
}

// A kill at every step of the adoption: the child process adopts and is
// killed just before the step the hook is asked about for the n-th time;
// after a restart every cell and every file is in the account, and nothing
// of the account-less store is left at the root.
TEST(AdoptKilled, AtEveryStepTheRestartFinishesTheMove) {
  for (int kill_at = 1;; ++kill_at) {
    SCOPED_TRACE("killed before hook call " + std::to_string(kill_at));
    TempDir tmp;
    make_legacy(tmp.path());
    const std::string file_hash = files::hash_bytes(Bytes{'h', 'i'});

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int calls = 0;
      testing::set_fault_hook([&](FsStep, const stdfs::path&, const stdfs::path&) {
        if (++calls == kill_at) ::kill(::getpid(), SIGKILL);
        return 0;
      });
      // An idle connection keeps the write-ahead-log companions, so their
      // moves are steps too.
      RawDb idle(tmp.path() / "hollyvane.db");
      idle.text("SELECT count(*) FROM cells");
      ::_exit(DataDir(tmp.path()).adopt_legacy("acc").ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killed) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    restart_and_adopt(tmp.path());

    DataDir data(tmp.path());
    auto store = data.open(Location::account("acc").value());
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ(store->counts().value(), (Counts{2, 1, 1}));
    EXPECT_EQ(store->get_meta("epoch").value(), nlohmann::json("e1"));
    auto file = FileStore(tmp.path() / "accounts" / "acc" / "files").stat(file_hash);
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_TRUE(file->has_value());
    EXPECT_TRUE((*file)->pending);
    EXPECT_FALSE(data.legacy_info().value().has_value());
    std::vector<std::string> left;
    for (const auto& entry : stdfs::directory_iterator(tmp.path())) {
      if (entry.path().filename() != "accounts") left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    if (!killed) break;  // the adoption ran to its end: every step was tried
  }
}

// A marker cut off while it was written: nothing had moved, so the next
// start drops it and the account-less store is adopted as usual.
TEST(AdoptKilled, AMarkerCutOffWhileWrittenMovesNothing) {
  for (const auto& [name, content] :
       std::vector<std::pair<std::string, std::string>>{{"adopting.tmp", "acc\nhollyvane"},
                                                        {"adopting", ""},
                                                        {"adopting", "a/b\nhollyvane.db\n"}}) {
    SCOPED_TRACE(name + " holding " + content);
    TempDir tmp;
    make_legacy(tmp.path());
    testkit::write_file(tmp.path() / name, content);
    auto resumed = DataDir(tmp.path()).resume_adoption();
    ASSERT_TRUE(resumed.ok()) << resumed.error();
    EXPECT_FALSE(resumed->has_value());
    EXPECT_FALSE(stdfs::exists(tmp.path() / name));
    EXPECT_EQ(DataDir(tmp.path()).legacy_info().value(), (LegacyInfo{2, 1, 1, "e1", std::nullopt}));
  }
}

// Attachments that meet an attachments folder in the account are merged in.
TEST(AdoptKilled, LeftoverFilesJoinTheAccountsFiles) {
  TempDir tmp;
  make_legacy(tmp.path());
  const stdfs::path account = tmp.path() / "accounts" / "acc";
  stdfs::create_directories(account / "files");
  stdfs::rename(tmp.path() / "hollyvane.db", account / "hollyvane.db");
  const Bytes other = {'o', 'k'};
  ASSERT_TRUE(
      FileStore(account / "files").write_chunk(files::hash_bytes(other), 0, 2, false, other).ok());
  testkit::write_file(tmp.path() / "adopting", "acc\nhollyvane.db\n");

  auto resumed = DataDir(tmp.path()).resume_adoption();
  ASSERT_TRUE(resumed.ok()) << resumed.error();
  EXPECT_EQ(*resumed, std::optional<std::string>("acc"));
  auto listed = FileStore(account / "files").list();
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_FALSE(stdfs::exists(tmp.path() / "files"));
  EXPECT_FALSE(stdfs::exists(tmp.path() / "adopting"));
  EXPECT_EQ(DataDir(tmp.path()).open(Location::account("acc").value())->counts().value(),
            (Counts{2, 1, 1}));
}

// A database already in the account's place is not this adoption's: nothing
// is moved over it, and the marker stays for a later start.
TEST(AdoptKilled, NeverMovesOverAnotherDatabase) {
  TempDir tmp;
  make_legacy(tmp.path());
  ASSERT_TRUE(DataDir(tmp.path()).open(Location::account("acc").value()).ok());
  testkit::write_file(tmp.path() / "adopting", "acc\nhollyvane.db\n");
  auto resumed = DataDir(tmp.path()).resume_adoption();
  ASSERT_FALSE(resumed.ok());
  EXPECT_EQ(resumed.error().text(),
            "could not finish moving the local data into account acc: " +
                (tmp.path() / "accounts" / "acc" / "hollyvane.db").string() + " exists");
  EXPECT_TRUE(stdfs::exists(tmp.path() / "hollyvane.db"));
  EXPECT_TRUE(stdfs::exists(tmp.path() / "adopting"));
}

}  // namespace
}  // namespace hollyvane::store
