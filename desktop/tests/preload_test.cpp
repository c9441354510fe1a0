// The replica read ahead at start: the page's first calls take it, every
// answer stays what it would have been without it, and a write, another
// account or a damaged replica leaves the page's calls to do the work.
#include "commands/preload.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
