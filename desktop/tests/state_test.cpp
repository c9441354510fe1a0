// The opened slot: what close() waits for and what switch_to() does not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "commands/state.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop {
namespace {

using namespace std::chrono_literals;
using testkit::TempDir;

store::Store open_store(const AppState& state, const store::Location& location) {
  auto opened = state.data_dir().open(location);
  EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().text());
  return std::move(opened).value();
}

// Holds a store's lock on another thread, like a long write, until released.
class BusyStore {
 public:
  explicit BusyStore(SharedStore store) : store_(std::move(store)) {
    std::promise<void> holding;
    auto held = holding.get_future();
    thread_ = std::thread([this, &holding] {
      std::lock_guard lock(store_->mutex);
      holding.set_value();
      release_.get_future().wait();
      std::this_thread::sleep_for(50ms);
      finished_ = true;
    });
    held.wait();
  }
  ~BusyStore() {
    if (thread_.joinable()) {
      release();
      thread_.join();
    }
  }
  void release() {
    if (!released_) release_.set_value();
    released_ = true;
  }
  bool finished() const { return finished_; }
  void join() { thread_.join(); }

 private:
  SharedStore store_;
  std::promise<void> release_;
  bool released_ = false;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

TEST(AppState, EmptySlot) {
  TempDir dir;
  auto state = AppState::open(dir.path());
  auto opened = state->opened();
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "no local database is open");
  state->close(std::nullopt);  // nothing to close
}

TEST(AppState, CloseOnlyTheNamedLocation) {
  TempDir dir;
  auto state = AppState::open(dir.path());
  auto account = store::Location::account("acc-1").value();
  ASSERT_FALSE(state->switch_to(account, open_store(*state, account)));
  state->close(store::Location::legacy());
  ASSERT_TRUE(state->opened().ok());
  state->close(store::Location::account("acc-2").value());
  ASSERT_TRUE(state->opened().ok());
  state->close(account);
  EXPECT_FALSE(state->opened().ok());
}

TEST(AppState, CloseWaitsForTheRunningOperation) {
  TempDir dir;
  auto state = AppState::open(dir.path());
  auto account = store::Location::account("acc-1").value();
  state->switch_to(account, open_store(*state, account));
  BusyStore busy(std::get<SharedStore>(state->opened()->store));

  auto closing = std::async(std::launch::async, [&] { state->close(std::nullopt); });
  EXPECT_EQ(closing.wait_for(200ms), std::future_status::timeout);
  busy.release();
  closing.get();
  EXPECT_TRUE(busy.finished());
  EXPECT_FALSE(state->opened().ok());
}

TEST(AppState, SwitchDoesNotWaitAndOldHandlesKeepWorking) {
  TempDir dir;
  auto state = AppState::open(dir.path());
  auto first = store::Location::account("acc-1").value();
  auto second = store::Location::account("acc-2").value();
  state->switch_to(first, open_store(*state, first));
  SharedStore old = std::get<SharedStore>(state->opened()->store);
  BusyStore busy(old);

  auto switching = std::async(std::launch::async,
                              [&] { return state->switch_to(second, open_store(*state, second)); });
  ASSERT_EQ(switching.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(switching.get());
  EXPECT_FALSE(busy.finished());
  EXPECT_EQ(state->opened()->location, second);

  // A task that started on the first account finishes on its store.
  busy.release();
  busy.join();
  store::Cell cell{"task", "t1", "title", "x", "1", true};
  {
    std::lock_guard lock(old->mutex);
    ASSERT_TRUE(old->value.put_cells(std::span<const store::Cell>(&cell, 1)).ok());
  }
  old.reset();
  auto reopened = open_store(*state, first);
  EXPECT_EQ(reopened.all_cells().value().size(), 1u);
  auto current = std::get<SharedStore>(state->opened()->store);
  std::lock_guard lock(current->mutex);
  EXPECT_TRUE(current->value.all_cells().value().empty());
}

TEST(AppState, SwitchToAnOpenErrorFillsTheSlot) {
  TempDir dir;
  auto state = AppState::open(dir.path());
  auto account = store::Location::account("acc-1").value();
  auto error = state->switch_to(account, std::string("could not open the local database in x: y"));
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "could not open the local database in x: y");
  auto opened = state->opened();
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(std::get<std::string>(opened->store), *error);
  ASSERT_TRUE(opened->files);
  EXPECT_EQ(opened->files->value.dir(), dir.path() / "accounts" / "acc-1" / "files");
}

TEST(AppState, UnpreparableDataDirectoryIsReportedAndTolerated) {
  TempDir dir;
  std::filesystem::path blocked = dir.path() / "file";
  { std::ofstream(blocked) << "x"; }
  ::testing::internal::CaptureStderr();
  auto state = AppState::open(blocked / "data");
  std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(state);
  EXPECT_EQ(err.rfind("hollyvane: could not prepare " + (blocked / "data").string() + ": ", 0), 0u)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(state->background_path(), blocked / "data" / "window-background");
}

TEST(AppState, OpenErrorText) {
  TempDir dir;
  auto state = AppState::open(dir.path());
  auto account = store::Location::account("acc-1").value();
  EXPECT_EQ(state->open_error(account, store::StoreError::message("boom")),
            "could not open the local database in " + (dir.path() / "accounts" / "acc-1").string() +
                ": boom");
}

// A start after a crash in the middle of an adoption: the database had
// moved, the attachments not; opening the state moves them into the account.
TEST(AppStateOpen, FinishesAnAdoptionACrashCutShort) {
  TempDir tmp;
  const auto root = tmp.path() / "data";
  const auto account = root / "accounts" / "acc";
  {
    auto legacy = store::DataDir(root).open(store::Location::legacy());
    ASSERT_TRUE(legacy.ok());
    ASSERT_TRUE(legacy->put_cells(std::vector<store::Cell>{{"t", "a", "f", 1, "h", true}}).ok());
  }
  std::filesystem::create_directories(root / "files");
  testkit::write_file(root / "files" / std::string(64, 'a'), "never uploaded");
  testkit::write_file(root / "files" / (std::string(64, 'a') + ".pending"), "");
  std::filesystem::create_directories(account);
  std::filesystem::rename(root / "hollyvane.db", account / "hollyvane.db");
  testkit::write_file(root / "adopting", "acc\nhollyvane.db\n");

  auto state = AppState::open(root);
  EXPECT_EQ(testkit::read_file(account / "files" / std::string(64, 'a')), "never uploaded");
  EXPECT_TRUE(std::filesystem::exists(account / "files" / (std::string(64, 'a') + ".pending")));
  EXPECT_FALSE(std::filesystem::exists(root / "files"));
  EXPECT_FALSE(std::filesystem::exists(root / "adopting"));
  EXPECT_FALSE(state->data_dir().legacy_info().value().has_value());
  EXPECT_EQ(state->data_dir().accounts().value(), std::vector<std::string>{"acc"});
}

}  // namespace
}  // namespace hollyvane::desktop
