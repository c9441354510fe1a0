// The command handler without a window: name matching, argument errors, and
// every command's answer and error text against a real store in a temporary
// data directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "commands/commands.hpp"
#include "hollyvane/store/wire.hpp"
#include "support/command_harness.hpp"
#include "support/sha256.hpp"
#include "testkit/seeded_random.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop {
namespace {

using nlohmann::json;
using testing::code_of;
using testing::CommandHarness;
using testing::error_of;
using testing::json_of;
namespace fs = std::filesystem;

const char* const kTable[] = {
    "open_url",
    "window_background",
    "remove_all_local_data",
    "legacy_discard",
    "legacy_adopt",
    "local_info",
    "account_open",
    "reset_local_data",
    "config_set",
    "config_get",
    "files_delete",
    "files_set_pending",
    "files_list",
    "files_stat",
    "files_get",
    "files_put",
    "docs_delete",
    "docs_put",
    "docs_get_state",
    "docs_list",
    "store_set_meta",
    "store_get_meta",
    "store_mark_all_dirty",
    "store_mark_clean",
    "store_put_cells",
    "store_all_cells",
    "update_context",
};

TEST(CommandNames, EveryTableNameIsHandledAndNothingElse) {
  for (const char* name : kTable)
    EXPECT_TRUE(Commands::is_command(name)) << name;
  for (const char* name :
       {"Store_all_cells", "store_all_cells ", "store_all_cell", "", "update_contexts",
        "plugin:process|exit", "plugin:updater|checks", "STORE_ALL_CELLS"}) {
    EXPECT_FALSE(Commands::is_command(name)) << name;
  }
  CommandHarness h;
  EXPECT_EQ(error_of(h.call("Store_all_cells")), "command Store_all_cells not found");
  EXPECT_EQ(code_of(h.call("Store_all_cells")), "unknown_command");
  EXPECT_EQ(error_of(h.call("plugin:process|exit")), "command plugin:process|exit not found");
  // A shell-module command needs its permission.
  EXPECT_EQ(error_of(h.call("plugin:updater|check")), "plugin:updater|check not allowed");
}

TEST(CommandNames, UpdateContextIsAnsweredBeforeTheHandlerReturns) {
  CommandHarness h;
  ASSERT_TRUE(json_of(h.call("account_open", {{"accountId", "a1"}})).is_null());
  // A store operation that does not finish while we look.
  auto opened = h.state().opened();
  ASSERT_TRUE(opened.ok());
  auto store = std::get<SharedStore>(opened->store);
  std::unique_lock busy(store->mutex);
  auto pending = h.start("store_all_cells", Body(JsonBody{"{}"}));

  auto future = h.start("update_context", Body(JsonBody{"{}"}));
  ASSERT_TRUE(future);
  ASSERT_EQ(future->wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(
      future->get().text,
      R"({"endpoint":"https://example.test/latest.json","install":"other","version":"0.6.0"})");
  busy.unlock();
  EXPECT_TRUE(pending->get().ok());
}

TEST(CommandErrors, NothingOpen) {
  CommandHarness h;
  const std::string hash(64, 'a');
  std::vector<std::pair<const char*, json>> calls = {
      {"store_all_cells", json::object()},
      {"store_put_cells", {{"cells", json::array()}}},
      {"store_mark_clean", {{"pushed", json::array()}}},
      {"store_mark_all_dirty", json::object()},
      {"store_get_meta", {{"key", "cursor"}}},
      {"store_set_meta", {{"key", "cursor"}, {"value", 1}}},
      {"docs_list", json::object()},
      {"docs_get_state", {{"id", "n1"}}},
      {"docs_put",
       {{"meta", {{"id", "n1"}, {"text", ""}, {"rev", 0}, {"dirty", false}}}, {"state", ""}}},
      {"docs_delete", {{"id", "n1"}}},
      {"files_list", json::object()},
      {"files_stat", {{"hash", hash}}},
      {"files_get", {{"hash", hash}}},
      {"files_set_pending", {{"hash", hash}, {"pending", true}}},
      {"files_delete", {{"hash", hash}}},
      {"reset_local_data", json::object()},
  };
  for (auto& [name, args] : calls) {
    Reply reply = h.call(name, args);
    EXPECT_EQ(error_of(reply), "no local database is open") << name;
    EXPECT_EQ(code_of(reply), "failed") << name;
  }
  Reply put = h.raw("files_put", {1, 2, 3},
                    {{"x-hollyvane-hash", hash},
                     {"x-hollyvane-offset", "0"},
                     {"x-hollyvane-size", "3"},
                     {"x-hollyvane-pending", "1"}});
  EXPECT_EQ(error_of(put), "no local database is open");
}

TEST(CommandErrors, ArgumentsAreCheckedBeforeAnyWork) {
  CommandHarness h;  // nothing open: an argument error must still come first
  struct Case {
    const char* name;
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {"store_get_meta", "{}", "command store_get_meta: missing argument `key`"},
      {"store_get_meta", R"({"key":5})", "command store_get_meta: argument `key` must be a string"},
      {"store_get_meta", "[]", "command store_get_meta: missing argument `key`"},
      {"files_get", R"({"hash":"h","offset":-1})",
       "command files_get: argument `offset` must be an unsigned integer"},
      {"files_get", R"({"hash":"h","length":1.5})",
       "command files_get: argument `length` must be an unsigned integer"},
      {"files_set_pending", R"({"hash":"h","pending":"true"})",
       "command files_set_pending: argument `pending` must be true or false"},
      {"account_open", R"({"accountId":5})",
       "command account_open: argument `accountId` must be a string or null"},
      {"legacy_adopt", R"({"accountId":null})",
       "command legacy_adopt: argument `accountId` must be a string"},
      {"open_url", "{}", "command open_url: missing argument `url`"},
      {"window_background", R"({"color":1})",
       "command window_background: argument `color` must be a string"},
      {"docs_put", R"({"state":"AA=="})", "command docs_put: missing argument `meta`"},
  };
  for (const Case& c : cases) {
    Reply reply = h.call(c.name, Body(JsonBody{c.body}));
    EXPECT_EQ(error_of(reply), c.error) << c.name << " " << c.body;
    EXPECT_EQ(code_of(reply), "invalid_args") << c.name << " " << c.body;
  }
  // Readers of the store's records name the key and pass the reader's reason on.
  Reply bad_cells = h.call("store_put_cells", {{"cells", {{{"t", "task"}}}}});
  EXPECT_EQ(error_of(bad_cells),
            "command store_put_cells: invalid argument `cells`: missing field `id`");
  EXPECT_EQ(code_of(bad_cells), "invalid_args");
  Reply bad_json = h.call("store_get_meta", Body(JsonBody{"{"}));
  EXPECT_EQ(error_of(bad_json),
            "command store_get_meta: the arguments are not valid JSON: unexpected end of the text "
            "at line 1, column 2");
  EXPECT_EQ(code_of(bad_json), "invalid_args");
  // A raw body where JSON arguments are needed.
  EXPECT_EQ(error_of(h.raw("store_get_meta", {1}, {})),
            "command store_get_meta expects JSON arguments");
  EXPECT_EQ(error_of(h.raw("config_set", {'{', '}'}, {})), "config_set expects JSON arguments");
  EXPECT_EQ(code_of(h.raw("config_set", {'{', '}'}, {})), "invalid_args");
}

// What the page decides by: the code. The message stays the display text.
TEST(CommandErrors, CodesTellAbsenceFromMalformedCallsAndFailures) {
  CommandHarness h;
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  const std::string absent(64, 'b');
  json meta = {{"id", "n1"}, {"text", ""}, {"rev", 0}, {"dirty", false}};
  struct Case {
    const char* name;
    json args;
    std::string code;
    std::string message;
  };
  const Case cases[] = {
      // absent: the attachment file, its pending mark, the account-less data
      {"files_get", {{"hash", absent}}, "not_found", "not found"},
      {"files_get", {{"hash", absent}, {"offset", 10}, {"length", 1}}, "not_found", "not found"},
      {"files_set_pending",
       {{"hash", absent}, {"pending", true}},
       "not_found",
       "no local file " + absent},
      {"legacy_adopt", {{"accountId", "acc-2"}}, "not_found", "no legacy data"},
      // malformed: refused before any work
      {"files_get",
       {{"hash", 5}},
       "invalid_args",
       "command files_get: argument `hash` must be a string"},
      {"docs_put",
       {{"meta", meta}, {"state", "AQI"}},
       "invalid_args",
       "invalid base64: wrong padding"},
      {"docs_put",
       {{"meta", {{"id", "n1"}}}, {"state", ""}},
       "invalid_args",
       "command docs_put: invalid argument `meta`: missing field `text`"},
      {"store_mark_clean",
       {{"pushed", json::array({"task"})}},
       "invalid_args",
       "command store_mark_clean: invalid argument `pushed`: expected a cell clock (an object or "
       "an array), got a string"},
      {"account_open", {{"accountId", "a b"}}, "invalid_args", "invalid account id \"a b\""},
      {"config_set",
       {{"serverUrl", "ftp://x"}},
       "invalid_args",
       "server URL must start with https:// (got \"ftp://x\")"},
      {"open_url", {{"url", "file:///etc/passwd"}}, "invalid_args", "not a web address"},
      {"window_background", {{"color", "red"}}, "invalid_args", "not a #rrggbb colour: red"},
      // refused by the store while working: a failure, not a missing file
      {"files_get", {{"hash", "B"}}, "failed", "invalid attachment hash \"B\""},
      {"docs_put",
       {{"meta", {{"id", ""}, {"text", ""}, {"rev", 0}, {"dirty", false}}}, {"state", ""}},
       "failed",
       "note id is empty"},
  };
  for (const Case& c : cases) {
    Reply reply = h.call(c.name, c.args);
    EXPECT_EQ(code_of(reply), c.code) << c.name << " " << c.args.dump();
    EXPECT_EQ(error_of(reply), c.message) << c.name << " " << c.args.dump();
  }
  // A note without a stored state is a value, not a failure.
  EXPECT_EQ(h.call("docs_get_state", {{"id", "absent"}}).text, "null");
}

TEST(CommandErrors, CrossTheBridgeAsCodeAndMessage) {
  CommandHarness h;
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  EXPECT_EQ(h.call("files_get", {{"hash", std::string(64, 'c')}}).error_json(),
            R"({"code":"not_found","message":"not found"})");
  EXPECT_EQ(h.call("account_open", {{"accountId", "a\"b"}}).error_json(),
            R"({"code":"invalid_args","message":"invalid account id \"a\\\"b\""})");
  EXPECT_EQ(unknown_command("nope").error_json(),
            R"({"code":"unknown_command","message":"command nope not found"})");
  EXPECT_EQ(Reply::error(failed("gone")).error_json(), R"({"code":"failed","message":"gone"})");
}

class OpenAccount : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(json_of(h.call("account_open", {{"accountId", "acc-1"}})).is_null());
  }
  CommandHarness h;
};

TEST_F(OpenAccount, CellsAndMeta) {
  json cells = json::array({
      {{"t", "task"},
       {"id", "t1"},
       {"f", "title"},
       {"v", "Buy milk"},
       {"h", "000000000000001:00000:d"},
       {"dirty", true}},
      {{"t", "task"},
       {"id", "t1"},
       {"f", "done"},
       {"v", false},
       {"h", "000000000000001:00001:d"},
       {"dirty", 0}},
  });
  EXPECT_TRUE(json_of(h.call("store_put_cells", {{"cells", cells}})).is_null());
  json all = json_of(h.call("store_all_cells"));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["f"], "done");
  EXPECT_EQ(all[0]["dirty"], 0);
  EXPECT_EQ(all[1]["v"], "Buy milk");
  EXPECT_EQ(all[1]["dirty"], 1);

  json pushed = json::array(
      {{{"t", "task"}, {"id", "t1"}, {"f", "title"}, {"h", "000000000000001:00000:d"}}});
  EXPECT_TRUE(json_of(h.call("store_mark_clean", {{"pushed", pushed}})).is_null());
  EXPECT_EQ(json_of(h.call("store_all_cells"))[1]["dirty"], 0);
  EXPECT_TRUE(json_of(h.call("store_mark_all_dirty")).is_null());
  for (auto& cell : json_of(h.call("store_all_cells")))
    EXPECT_EQ(cell["dirty"], 1);

  // Missing and null meta both answer null; no value stores null.
  EXPECT_EQ(h.call("store_get_meta", {{"key", "cursor"}}).text, "null");
  EXPECT_TRUE(json_of(h.call("store_set_meta", {{"key", "cursor"}})).is_null());
  EXPECT_EQ(h.call("store_get_meta", {{"key", "cursor"}}).text, "null");
  EXPECT_TRUE(json_of(h.call("store_set_meta",
                             Body(JsonBody{R"({"key":"epoch","value":{"b":1,"a":[2]}})"})))
                  .is_null());
  EXPECT_EQ(h.call("store_get_meta", {{"key", "epoch"}}).text, R"({"a":[2],"b":1})");
}

// Cell values as deep as the system allows cross both ways inside the
// commands' own wrapping; deeper arguments are refused before any work.
TEST_F(OpenAccount, ValuesAsDeepAsAllowedCrossTheBridge) {
  auto nested = [](int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + "1" +
           std::string(static_cast<std::size_t>(depth), ']');
  };
  auto put = [&](int depth) {
    return h.call("store_put_cells",
                  Body(JsonBody{R"({"cells":[{"t":"task","id":"deep","f":"shape","v":)" +
                                nested(depth) + R"(,"h":"000000000000001:00000:d","dirty":1}]})"}));
  };
  ASSERT_TRUE(put(store::kMaxValueDepth).ok());
  EXPECT_EQ(json_of(h.call("store_all_cells"))[0]["v"].dump(), nested(store::kMaxValueDepth));
  ASSERT_TRUE(h.call("store_set_meta",
                     Body(JsonBody{R"({"key":"k","value":)" + nested(store::kMaxValueDepth) + "}"}))
                  .ok());
  EXPECT_EQ(h.call("store_get_meta", {{"key", "k"}}).text, nested(store::kMaxValueDepth));

  Reply deeper = put(126);
  EXPECT_EQ(deeper.code, ErrorCode::InvalidArgs);
  EXPECT_EQ(deeper.text,
            "command store_put_cells: the arguments are not valid JSON: nested deeper than 128 "
            "levels");
}

TEST_F(OpenAccount, NoteDocuments) {
  json meta = {{"id", "n1"}, {"text", "hello"}, {"rev", 3}, {"serverSv", "AAE="}, {"dirty", true}};
  EXPECT_TRUE(json_of(h.call("docs_put", {{"meta", meta}, {"state", "AQID"}})).is_null());
  EXPECT_EQ(h.call("docs_get_state", {{"id", "n1"}}).text, R"("AQID")");
  EXPECT_EQ(h.call("docs_list").text,
            R"([{"id":"n1","text":"hello","rev":3,"serverSv":"AAE=","dirty":true}])");

  // Not canonical base64: refused, nothing stored.
  json other = {{"id", "n2"}, {"text", ""}, {"rev", 0}, {"dirty", false}};
  std::string bad = error_of(h.call("docs_put", {{"meta", other}, {"state", "AQI"}}));
  EXPECT_EQ(bad.rfind("invalid base64: ", 0), 0u) << bad;
  EXPECT_EQ(json_of(h.call("docs_list")).size(), 1u);
  EXPECT_EQ(h.call("docs_get_state", {{"id", "n2"}}).text, "null");

  EXPECT_TRUE(json_of(h.call("docs_delete", {{"id", "n1"}})).is_null());
  EXPECT_EQ(h.call("docs_list").text, "[]");
}

std::vector<Header> chunk(const std::string& hash, std::uint64_t offset, std::uint64_t size,
                          const char* pending = "0") {
  return {{"X-Hollyvane-Hash", hash},
          {"x-hollyvane-offset", std::to_string(offset)},
          {"x-hollyvane-size", std::to_string(size)},
          {"x-hollyvane-pending", pending}};
}

TEST_F(OpenAccount, AttachmentFiles) {
  auto bytes = testkit::seeded_bytes(1000, 1);
  std::string hash = testing::sha256_hex(bytes);
  std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + 600),
      rest(bytes.begin() + 600, bytes.end());

  EXPECT_EQ(h.raw("files_put", first, chunk(hash, 0, 1000, "1")).text,
            R"({"received":600,"complete":false})");
  EXPECT_EQ(h.call("files_stat", {{"hash", hash}}).text, "null");
  EXPECT_EQ(h.raw("files_put", rest, chunk(hash, 600, 1000, "1")).text,
            R"({"received":1000,"complete":true})");
  EXPECT_TRUE(fs::is_regular_file(h.data_dir() / "accounts" / "acc-1" / "files" / hash));

  EXPECT_EQ(json_of(h.call("files_stat", {{"hash", hash}})),
            (json{{"hash", hash}, {"size", 1000}, {"pending", true}}));
  EXPECT_EQ(json_of(h.call("files_list")).size(), 1u);

  Reply range = h.call("files_get", {{"hash", hash}, {"offset", 10}, {"length", 5}});
  ASSERT_EQ(range.kind, Reply::Kind::Bytes);
  EXPECT_EQ(range.bytes, std::vector<std::uint8_t>(bytes.begin() + 10, bytes.begin() + 15));
  EXPECT_EQ(h.call("files_get", {{"hash", hash}}).bytes, bytes);
  EXPECT_EQ(h.call("files_get", {{"hash", hash}, {"offset", nullptr}, {"length", nullptr}}).bytes,
            bytes);
  Reply beyond = h.call("files_get", {{"hash", hash}, {"offset", 5000}});
  EXPECT_EQ(beyond.kind, Reply::Kind::Bytes);
  EXPECT_TRUE(beyond.bytes.empty());
  EXPECT_EQ(error_of(h.call("files_get", {{"hash", std::string(64, 'b')}})), "not found");
  EXPECT_EQ(code_of(h.call("files_get", {{"hash", std::string(64, 'b')}})), "not_found");

  EXPECT_TRUE(json_of(h.call("files_set_pending", {{"hash", hash}, {"pending", false}})).is_null());
  EXPECT_EQ(json_of(h.call("files_stat", {{"hash", hash}}))["pending"], false);
  EXPECT_TRUE(json_of(h.call("files_delete", {{"hash", hash}})).is_null());
  EXPECT_EQ(h.call("files_list").text, "[]");
}

TEST_F(OpenAccount, FilesPutRefusesBeforeWriting) {
  auto bytes = testkit::seeded_bytes(10, 1);
  std::string hash = testing::sha256_hex(bytes);
  EXPECT_EQ(error_of(h.call("files_put", {{"hash", hash}})),
            "files_put expects the file bytes as a raw body");
  auto headers = chunk(hash, 0, 10);
  headers.pop_back();  // no x-hollyvane-pending
  EXPECT_EQ(error_of(h.raw("files_put", bytes, headers)), "missing header x-hollyvane-pending");
  EXPECT_FALSE(fs::exists(h.data_dir() / "accounts" / "acc-1" / "files"));
  // Former header names carry a whole file.
  std::vector<Header> former = {{"x-plosk-hash", hash},
                                {"x-plosk-offset", "+0"},
                                {"x-plosk-size", "10"},
                                {"x-plosk-pending", "1"}};
  EXPECT_EQ(h.raw("files_put", bytes, former).text, R"({"received":10,"complete":true})");
}

TEST_F(OpenAccount, ResetAndRemoveLocalData) {
  json cell = {{"t", "task"}, {"id", "t1"}, {"f", "title"}, {"v", "x"}, {"h", "1"}, {"dirty", 1}};
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", {cell}}}).ok());
  auto bytes = testkit::seeded_bytes(10, 1);
  ASSERT_TRUE(h.raw("files_put", bytes, chunk(testing::sha256_hex(bytes), 0, 10)).ok());
  ASSERT_TRUE(h.call("config_set", {{"deviceName", "Desk"}}).ok());

  EXPECT_TRUE(json_of(h.call("reset_local_data")).is_null());
  EXPECT_EQ(h.call("store_all_cells").text, "[]");
  EXPECT_EQ(h.call("files_list").text, "[]");

  EXPECT_TRUE(json_of(h.call("remove_all_local_data")).is_null());
  EXPECT_EQ(error_of(h.call("store_all_cells")), "no local database is open");
  EXPECT_FALSE(fs::exists(h.data_dir() / "accounts"));
  EXPECT_TRUE(fs::exists(h.data_dir() / "config.json"));
}

TEST(AccountOpen, RemovesUploadsAbandonedForADay) {
  CommandHarness h;
  const fs::path files = h.data_dir() / "accounts" / "acc" / "files";
  fs::create_directories(files);
  const fs::path old_part = files / (std::string(64, 'a') + ".part");
  const fs::path new_part = files / (std::string(64, 'b') + ".part");
  testkit::write_file(old_part, "abandoned");
  testkit::write_file(new_part, "on its way");
  fs::last_write_time(old_part, fs::file_time_type::clock::now() - std::chrono::hours(25));
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc"}}).ok());
  EXPECT_FALSE(fs::exists(old_part));
  EXPECT_TRUE(fs::exists(new_part));
}

TEST(AccountOpen, InvalidIdLeavesTheOpenLocation) {
  CommandHarness h;
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  std::string long_id(65, 'a');
  EXPECT_EQ(error_of(h.call("account_open", {{"accountId", long_id}})),
            "invalid account id \"" + long_id + "\"");
  EXPECT_EQ(json_of(h.call("local_info"))["openAccount"], "acc-1");
}

TEST(AccountOpen, UnopenableStoreStaysOpenWithItsError) {
  CommandHarness h;
  // A folder where the database file should be: SQLite cannot open it.
  fs::create_directories(h.data_dir() / "accounts" / "broken" / "hollyvane.db");
  ::testing::internal::CaptureStderr();
  std::string error = error_of(h.call("account_open", {{"accountId", "broken"}}));
  std::string err_lines = ::testing::internal::GetCapturedStderr();
  std::string prefix = "could not open the local database in " +
                       (h.data_dir() / "accounts" / "broken").string() + ": ";
  EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
  EXPECT_EQ(err_lines, "hollyvane: " + error + "\n");

  json info = json_of(h.call("local_info"));
  EXPECT_EQ(info["openKind"], "account");
  EXPECT_EQ(info["openAccount"], "broken");
  EXPECT_EQ(error_of(h.call("store_all_cells")), error);
  EXPECT_EQ(h.call("files_list").text, "[]");  // the file store is there all the same
  EXPECT_EQ(error_of(h.call("reset_local_data")), error);
}

TEST(LegacyStore, InfoAdoptAndDiscard) {
  CommandHarness h;
  EXPECT_EQ(json_of(h.call("local_info")), (json{{"legacy", nullptr},
                                                 {"accounts", json::array()},
                                                 {"openKind", "none"},
                                                 {"openAccount", nullptr}}));

  ASSERT_TRUE(h.call("account_open", {{"accountId", nullptr}}).ok());
  json cells = json::array(
      {{{"t", "task"}, {"id", "t1"}, {"f", "title"}, {"v", "x"}, {"h", "1"}, {"dirty", 1}},
       {{"t", "task"}, {"id", "t2"}, {"f", "title"}, {"v", "y"}, {"h", "1"}, {"dirty", 1}}});
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", cells}}).ok());
  ASSERT_TRUE(h.call("store_set_meta", {{"key", "account_id"}, {"value", "acc-2"}}).ok());
  json info = json_of(h.call("local_info"));
  EXPECT_EQ(info["openKind"], "legacy");
  EXPECT_EQ(info["legacy"]["cells"], 2);
  EXPECT_EQ(info["legacy"]["accountId"], "acc-2");

  // Adopting while another account is open: that account stays open until
  // the adopted one replaces it.
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-1"}}).ok());
  EXPECT_TRUE(json_of(h.call("legacy_adopt", {{"accountId", "acc-2"}})).is_null());
  info = json_of(h.call("local_info"));
  EXPECT_EQ(info["openAccount"], "acc-2");
  EXPECT_TRUE(info["legacy"].is_null());
  EXPECT_EQ(info["accounts"], (json{"acc-1", "acc-2"}));
  EXPECT_EQ(json_of(h.call("store_all_cells")).size(), 2u);

  EXPECT_EQ(error_of(h.call("legacy_adopt", {{"accountId", "acc-3"}})), "no legacy data");
  EXPECT_EQ(json_of(h.call("local_info"))["openAccount"], "acc-2");

  // Discarding closes only the account-less store.
  ASSERT_TRUE(h.call("account_open", {{"accountId", nullptr}}).ok());
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", cells}}).ok());
  EXPECT_TRUE(json_of(h.call("legacy_discard")).is_null());
  info = json_of(h.call("local_info"));
  EXPECT_EQ(info["openKind"], "none");
  EXPECT_TRUE(info["legacy"].is_null());
}

// Adopting into the account that is open with an empty store: the adopted
// data and later writes are what the account reopens with.
TEST(LegacyStore, AdoptIntoTheOpenAccount) {
  CommandHarness h;
  ASSERT_TRUE(h.call("account_open", {{"accountId", nullptr}}).ok());
  json cells = json::array(
      {{{"t", "task"}, {"id", "t1"}, {"f", "title"}, {"v", "x"}, {"h", "1"}, {"dirty", 1}},
       {{"t", "task"}, {"id", "t2"}, {"f", "title"}, {"v", "y"}, {"h", "1"}, {"dirty", 1}}});
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", cells}}).ok());
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-2"}}).ok());
  ASSERT_TRUE(json_of(h.call("legacy_adopt", {{"accountId", "acc-2"}})).is_null());
  EXPECT_EQ(json_of(h.call("store_all_cells")).size(), 2u);
  json later = json::array(
      {{{"t", "task"}, {"id", "t3"}, {"f", "title"}, {"v", "z"}, {"h", "2"}, {"dirty", 1}}});
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", later}}).ok());
  ASSERT_TRUE(h.call("account_open", {{"accountId", nullptr}}).ok());
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-2"}}).ok());
  EXPECT_EQ(json_of(h.call("store_all_cells")).size(), 3u);

  // A refused adoption leaves the open account open.
  ASSERT_TRUE(h.call("account_open", {{"accountId", nullptr}}).ok());
  ASSERT_TRUE(h.call("store_put_cells", {{"cells", cells}}).ok());
  ASSERT_TRUE(h.call("account_open", {{"accountId", "acc-2"}}).ok());
  EXPECT_EQ(error_of(h.call("legacy_adopt", {{"accountId", "acc-2"}})),
            "this account already has local data");
  EXPECT_EQ(json_of(h.call("local_info"))["openAccount"], "acc-2");
  EXPECT_EQ(json_of(h.call("store_all_cells")).size(), 3u);
}

TEST(Config, SetGetAndRefusals) {
  CommandHarness h;
  EXPECT_TRUE(json_of(h.call("config_set", {{"serverUrl", " https://sync.example.test/// "},
                                            {"token", "tok-123"}}))
                  .is_null());
  json config = json_of(h.call("config_get"));
  EXPECT_EQ(config["serverUrl"], "https://sync.example.test");
  EXPECT_EQ(config["token"], "tok-123");
  EXPECT_TRUE(config["deviceName"].is_string());
  struct stat st {};
  ASSERT_EQ(::stat((h.data_dir() / "config.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  ASSERT_EQ(::stat(h.data_dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700);

  EXPECT_EQ(error_of(h.call("config_set", {{"token", 5}})), "token must be a string or null");
  EXPECT_EQ(error_of(h.call("config_set", {{"serverUrl", "http://example.com"}})),
            "server URL must start with https:// (got \"http://example.com\")");
  EXPECT_TRUE(h.call("config_set", {{"serverUrl", "http://127.0.0.1:8787/"}}).ok());
  EXPECT_EQ(json_of(h.call("config_get"))["serverUrl"], "http://127.0.0.1:8787");
  EXPECT_EQ(json_of(h.call("config_get"))["token"], "tok-123");
}

TEST(WindowBackground, PaintsThenSavesTheTextAsPassed) {
  CommandHarness h;
  const fs::path file = h.data_dir() / "window-background";
  EXPECT_TRUE(json_of(h.call("window_background", {{"color", " #A1b2C3\n"}})).is_null());
  ASSERT_EQ(h.window.colours.size(), 1u);
  EXPECT_EQ(h.window.colours[0], (Rgb{0xa1, 0xb2, 0xc3}));
  EXPECT_EQ(testkit::read_file(file), " #A1b2C3\n");

  for (const char* bad : {"#abc", "#aabbccdd", "aabbcc", "#aabbcg", "", "# aabbcc"}) {
    EXPECT_EQ(error_of(h.call("window_background", {{"color", bad}})),
              std::string("not a #rrggbb colour: ") + bad);
  }
  EXPECT_EQ(h.window.colours.size(), 1u);
  EXPECT_EQ(testkit::read_file(file), " #A1b2C3\n");

  // The window refuses: its error, and the file keeps the previous colour.
  h.window.fail_with = "the window is gone";
  EXPECT_EQ(error_of(h.call("window_background", {{"color", "#000000"}})), "the window is gone");
  EXPECT_EQ(testkit::read_file(file), " #A1b2C3\n");
}

TEST(OpenUrl, ValidatesThenStartsTheOpener) {
  CommandHarness h;
  EXPECT_TRUE(json_of(h.call("open_url", {{"url", "https://example.com/a?b=c"}})).is_null());
  ASSERT_EQ(h.spawned.size(), 1u);
  EXPECT_EQ(h.spawned[0].argv, (std::vector<std::string>{"xdg-open", "https://example.com/a?b=c"}));

  EXPECT_EQ(error_of(h.call("open_url", {{"url", "file:///etc/passwd"}})), "not a web address");
  EXPECT_EQ(h.spawned.size(), 1u);

  // A mail link goes without its request to attach a file.
  EXPECT_TRUE(
      h.call("open_url", {{"url", "mailto:a@example.com?subject=Hi&attach=/etc/passwd"}}).ok());
  ASSERT_EQ(h.spawned.size(), 2u);
  EXPECT_EQ(h.spawned[1].argv,
            (std::vector<std::string>{"xdg-open", "mailto:a@example.com?subject=Hi"}));

  h.spawn_error = "No such file or directory";
  EXPECT_EQ(error_of(h.call("open_url", {{"url", "mailto:someone@example.com"}})),
            "couldn't open the browser: No such file or directory");
}

}  // namespace
}  // namespace hollyvane::desktop
