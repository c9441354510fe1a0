// The replica read ahead at start: the page's first calls take it, every
// answer stays what it would have been without it, and a write, another
// account or a damaged replica leaves the page's calls to do the work.
#include "commands/preload.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "hollyvane/store/cell_columns.hpp"
#include "hollyvane/store/wire.hpp"
#include "support/command_harness.hpp"

namespace hollyvane::desktop {
namespace {

using nlohmann::json;
using testing::CommandHarness;
using testing::error_of;
using testing::json_of;
namespace fs = std::filesystem;

json cell(const std::string& id, const json& v) {
  return {{"t", "task"}, {"id", id}, {"f", "title"}, {"v", v}, {"h", "000000000000001:00000:d"},
          {"dirty", 1}};
}

// An account with cells on disk, named in the configuration; nothing open.
void stored_account(CommandHarness& h, const std::string& id, const json& cells) {
  ASSERT_TRUE(h.call("account_open", {{"accountId", id}}).ok());
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", cells}}).ok());
  ASSERT_TRUE(h.call("config_set", {{"accountId", id}}).ok());
  h.state().close(std::nullopt);
}

void read_ahead(CommandHarness& h) {
  h.state().preload().begin();
  h.state().preload().run(h.state().data_dir(), h.state().config());
}

// The columns answer, decoded.
std::vector<store::Cell> columns_of(CommandHarness& h) {
  Reply reply = h.call("store_all_cells", {{"form", "columns"}});
  EXPECT_EQ(reply.kind, Reply::Kind::Bytes) << reply.text;
  auto cells = store::decode_cell_columns(reply.bytes);
  EXPECT_TRUE(cells.ok());
  return cells.ok() ? cells.value() : std::vector<store::Cell>{};
}

std::vector<store::Cell> json_cells(CommandHarness& h) {
  auto cells = store::read_cells(json_of(h.call("store_all_cells")));
  EXPECT_TRUE(cells.ok());
  return cells.ok() ? cells.value() : std::vector<store::Cell>{};
}

TEST(Preload, TheFirstReadGetsTheCellsReadAhead) {
  CommandHarness h;
  stored_account(h, "acc-1", json::array({cell("a", "one"), cell("b", 2)}));
  read_ahead(h);
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  auto ahead = columns_of(h);
  EXPECT_EQ(ahead.size(), 2u);
  EXPECT_EQ(ahead, json_cells(h));
  // Taken once: the next read is the store's own, and the same.
  EXPECT_EQ(columns_of(h), ahead);
}

TEST(Preload, AWriteBeforeTheFirstReadIsSeen) {
  for (const char* write : {"store_put_cells", "store_mark_clean", "store_mark_all_dirty"}) {
    SCOPED_TRACE(write);
    CommandHarness h;
    stored_account(h, "acc-1", json::array({cell("a", "one")}));
    read_ahead(h);
    ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
    json args = json::object();
    if (std::string(write) == "store_put_cells") args = {{"cells", json::array({cell("b", 2)})}};
    if (std::string(write) == "store_mark_clean")
      args = {
          {"pushed",
           json::array(
               {{{"t", "task"}, {"id", "a"}, {"f", "title"}, {"h", "000000000000001:00000:d"}}})}};
    ASSERT_TRUE(h.call(write, args).ok());
    EXPECT_EQ(columns_of(h), json_cells(h));
  }
}

TEST(Preload, AnotherAccountOrAReopenReadsItsOwnStore) {
  CommandHarness h;
  stored_account(h, "acc-2", json::array({cell("x", "other")}));
  stored_account(h, "acc-1", json::array({cell("a", "one")}));
  read_ahead(h);
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-2"}}).ok());
  auto other = columns_of(h);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].id, "x");
  // Back to the account read ahead: its store is opened again and read afresh.
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", json::array({cell("b", 2)})}}).ok());
  EXPECT_EQ(columns_of(h).size(), 2u);
}

// The ids of the cells, in the store's order.
std::vector<std::string> ids_of(const std::vector<store::Cell>& cells) {
  std::vector<std::string> ids;
  for (const auto& c : cells)
    ids.push_back(c.id);
  return ids;
}

// The account-less store of older releases, holding the given cells.
void stored_legacy(CommandHarness& h, const json& cells) {
  ASSERT_TRUE(h.call("account_open", {{"accountId", nullptr}}).ok());
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", cells}}).ok());
  h.state().close(std::nullopt);
}

// Opens acc-1 as the page does and checks that both read forms, a write and a
// reopen all see the files as they are on disk now.
void expect_acc1_on_disk(CommandHarness& h, const std::vector<std::string>& expected) {
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  EXPECT_EQ(ids_of(columns_of(h)), expected);
  EXPECT_EQ(ids_of(json_cells(h)), expected);
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", json::array({cell("c", 3)})}}).ok());
  EXPECT_TRUE(fs::exists(h.data_dir() / "accounts" / "acc-1" / "hollyvane.db"));
  h.state().close(std::nullopt);
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  auto with_write = expected;
  with_write.push_back("c");
  EXPECT_EQ(ids_of(json_cells(h)), with_write);
}

TEST(Preload, LocalFilesChangedAfterTheReadAreWhatTheAccountOpens) {
  struct Case {
    const char* name;
    // Run after the read ahead of acc-1 ([a, b]); the account-less store holds L1.
    std::function<void(CommandHarness&)> change;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"all local data removed",
       [](CommandHarness& h) { ASSERT_TRUE(h.call("remove_all_local_data").ok()); },
       {}},
      {"the account-less store discarded",
       [](CommandHarness& h) { ASSERT_TRUE(h.call("legacy_discard").ok()); },
       {"a", "b"}},
      {"another account opened, then everything removed",
       [](CommandHarness& h) {
         ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-2"}}).ok());
         ASSERT_TRUE(h.call("remove_all_local_data").ok());
       },
       {}},
      {"the account-less store adopted by another account, then everything removed",
       [](CommandHarness& h) {
         ASSERT_TRUE(h.call("legacy_adopt", {{"accountId", "acc-2"}}).ok());
         ASSERT_TRUE(h.call("remove_all_local_data").ok());
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommandHarness h;
    stored_legacy(h, json::array({cell("L1", "older")}));
    stored_account(h, "acc-1", json::array({cell("a", "one"), cell("b", 2)}));
    read_ahead(h);
    c.change(h);
    expect_acc1_on_disk(h, c.expected);
  }
}

TEST(Preload, AnAdoptedStoreIsWhatTheAccountOpens) {
  CommandHarness h;
  stored_legacy(h, json::array({cell("L1", "older")}));
  // An empty database of the account: the read ahead opens it, the adoption
  // replaces it.
  stored_account(h, "acc-1", json::array());
  read_ahead(h);
  ASSERT_TRUE(h.call("legacy_adopt", {{"accountId", "acc-1"}}).ok());
  EXPECT_EQ(ids_of(json_cells(h)), std::vector<std::string>{"L1"});
  expect_acc1_on_disk(h, {"L1"});
}

TEST(Preload, AResetStoreReadsEmpty) {
  CommandHarness h;
  stored_account(h, "acc-1", json::array({cell("a", "one"), cell("b", 2)}));
  read_ahead(h);
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  ASSERT_TRUE(h.call("reset_local_data").ok());
  EXPECT_EQ(columns_of(h), std::vector<store::Cell>{});
  EXPECT_EQ(json_cells(h), std::vector<store::Cell>{});
}

TEST(Preload, ARemovalDuringTheReadWaitsAndDropsIt) {
  CommandHarness h;
  stored_account(h, "acc-1", json::array({cell("a", "one"), cell("b", 2)}));
  h.state().preload().begin();
  // The removal starts while the read is under way; the read then finishes
  // against the files as they were.
  auto removed = h.start("remove_all_local_data", Body(JsonBody{"{}"}));
  ASSERT_TRUE(removed);
  h.state().preload().run(h.state().data_dir(), h.state().config());
  ASSERT_EQ(removed->wait_for(std::chrono::seconds(30)), std::future_status::ready);
  ASSERT_TRUE(removed->get().ok());
  EXPECT_FALSE(fs::exists(h.data_dir() / "accounts"));
  expect_acc1_on_disk(h, {});
}

TEST(Preload, MakesNoDatabaseAndKeepsTheErrorsOfADamagedOne) {
  CommandHarness h;
  ASSERT_TRUE(h.call("config_set", {{"accountId", "fresh"}}).ok());
  read_ahead(h);
  EXPECT_FALSE(fs::exists(h.data_dir() / "accounts" / "fresh"));

  // Not a database: the page's account_open meets the same error as ever.
  CommandHarness damaged;
  fs::create_directories(damaged.data_dir() / "accounts" / "broken");
  std::ofstream(damaged.data_dir() / "accounts" / "broken" / "hollyvane.db")
      << std::string(8192, 'x');
  ASSERT_TRUE(damaged.call("config_set", {{"accountId", "broken"}}).ok());
  CommandHarness plain;
  fs::create_directories(plain.data_dir() / "accounts" / "broken");
  std::ofstream(plain.data_dir() / "accounts" / "broken" / "hollyvane.db")
      << std::string(8192, 'x');
  read_ahead(damaged);
  ::testing::internal::CaptureStderr();
  std::string with = error_of(damaged.call("account_open", {{"accountId", "broken"}}));
  std::string without = error_of(plain.call("account_open", {{"accountId", "broken"}}));
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(with.empty());
  EXPECT_EQ(with.substr(with.find(": ")), without.substr(without.find(": ")));
  EXPECT_EQ(error_of(damaged.call("store_all_cells", {{"form", "columns"}})), with);
}

}  // namespace
}  // namespace hollyvane::desktop
