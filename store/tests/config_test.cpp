// The configuration file: the patch rules, the file's form and its durable,
// private rewrite.
#include "hollyvane/store/config_file.hpp"

#include <gtest/gtest.h>

#include "hollyvane/store/wire.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

using nlohmann::json;
using testkit::TempDir;
using Op = ConfigPatch::Op;

// The stored values after applying `args` to an empty configuration, as
// the file's text, or the refusal's text.
std::string patched(std::string_view args) {
  // A refusal from either stage comes back with the same "error: " prefix, so the table below
  // needs just one expected column for results and refusals. Text that isn't JSON stops here,
  // before any patch rule runs.
  auto value = parse_json(args);
  if (!value) return "error: " + value.error().text();
  auto patch = ConfigPatch::from_args(value.value());
  if (!patch) return "error: " + patch.error().text();
  // Applied to an empty configuration, a kept key and a cleared key both give no entry. This
  // helper therefore can't tell the two apart; KeepClearSet checks that difference on the patch
  // itself.
  return write_stored(patch->apply(Stored{}));
}

TEST(ConfigPatch, Rules) {
  struct Case {
    std::string_view args;
    std::string_view expect;
  };
  const Case cases[] = {
      {"null", "{}\n"},
      {"{}", "{}\n"},
      {R"({"other":5})", "{}\n"},
      {"[]", "error: config_set expects an object"},
      {"5", "error: config_set expects an object"},
      // server URL: trimmed, trailing slashes dropped
      {R"({"serverUrl":"  https://sync.example.com/// "})",
       "{\n  \"serverUrl\": \"https://sync.example.com\"\n}\n"},
      {R"({"serverUrl":"https://sync.example.com/api/"})",
       "{\n  \"serverUrl\": \"https://sync.example.com/api\"\n}\n"},
      // plain http only to this machine: localhost, 127.0.0.0/8, [::1]
      {R"({"serverUrl":"http://localhost:8787/"})",
       "{\n  \"serverUrl\": \"http://localhost:8787\"\n}\n"},
      {R"({"serverUrl":"http://127.0.0.1:8787"})",
       "{\n  \"serverUrl\": \"http://127.0.0.1:8787\"\n}\n"},
      {R"({"serverUrl":"http://127.1.2.3/x"})", "{\n  \"serverUrl\": \"http://127.1.2.3/x\"\n}\n"},
      {R"({"serverUrl":"http://[::1]:80"})", "{\n  \"serverUrl\": \"http://[::1]:80\"\n}\n"},
      {R"({"serverUrl":"http://192.168.1.2"})",
       R"(error: server URL must start with https:// (got "http://192.168.1.2"))"},
      {R"({"serverUrl":"http://127.0.0.256"})",
       R"(error: server URL must start with https:// (got "http://127.0.0.256"))"},
      {R"({"serverUrl":"http://127.0.0"})",
       R"(error: server URL must start with https:// (got "http://127.0.0"))"},
      {R"({"serverUrl":"http://localhost.evil.com"})",
       R"(error: server URL must start with https:// (got "http://localhost.evil.com"))"},
      {R"({"serverUrl":"http://localhost@evil.com"})",
       R"(error: server URL must start with https:// (got "http://localhost@evil.com"))"},
      {R"({"serverUrl":"http://127.0.0.1:80@evil.com"})",
       R"(error: server URL must start with https:// (got "http://127.0.0.1:80@evil.com"))"},
      {R"({"serverUrl":"https://"})",
       R"(error: server URL must start with https:// (got "https:"))"},
      {R"({"serverUrl":"https:// x.com"})",
       R"(error: server URL must start with https:// (got "https:// x.com"))"},
      {"{\"serverUrl\":\"https://a\\u00a0b\"}",
       "error: server URL must start with https:// (got \"https://a\xC2\xA0"
       "b\")"},
      {R"({"serverUrl":"ftp://x"})",
       R"(error: server URL must start with https:// (got "ftp://x"))"},
      {R"({"serverUrl":"HTTPS://x"})",
       R"(error: server URL must start with https:// (got "HTTPS://x"))"},
      // token: only the empty string clears; nothing is trimmed
      {R"({"token":" t "})", "{\n  \"token\": \" t \"\n}\n"},
      {R"({"token":""})", "{}\n"},
      {R"({"token":5})", "error: token must be a string or null"},
      // device name and e-mail: trimmed, blank clears
      {"{\"deviceName\":\" \\u2003My desk\\t\"}", "{\n  \"deviceName\": \"My desk\"\n}\n"},
      {R"({"deviceName":"   "})", "{}\n"},
      {R"({"accountEmail":" me@example.com "})", "{\n  \"accountEmail\": \"me@example.com\"\n}\n"},
      {R"({"accountEmail":false})", "error: accountEmail must be a string or null"},
      // account id: the account-id rule, no trimming
      {R"({"accountId":"acc_1-x"})", "{\n  \"accountId\": \"acc_1-x\"\n}\n"},
      {R"({"accountId":"a.b"})", R"(error: invalid account id "a.b")"},
      {R"({"accountId":" a"})", R"(error: invalid account id " a")"},
      // the first failing key, in key order, is the answer
      {R"({"accountEmail":1,"serverUrl":2})", "error: serverUrl must be a string or null"},
      // all five, in the file's key order
      {R"({"accountEmail":"e","accountId":"a","deviceName":"d","token":"t","serverUrl":"https://s"})",
       "{\n  \"serverUrl\": \"https://s\",\n  \"token\": \"t\",\n  \"deviceName\": \"d\",\n"
       "  \"accountId\": \"a\",\n  \"accountEmail\": \"e\"\n}\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(patched(c.args), c.expect) << c.args;
}

// A patch has three outcomes for a key: absent keeps the stored value, null clears it, and a
// string sets it.
TEST(ConfigPatch, KeepClearSet) {
  auto patch = ConfigPatch::from_args(json::parse(R"({"token":null,"deviceName":"d"})"));
  ASSERT_TRUE(patch.ok());
  EXPECT_EQ(patch->server_url.op, Op::Keep);
  EXPECT_EQ(patch->token.op, Op::Clear);
  EXPECT_EQ(patch->device_name, (ConfigPatch::Step{Op::Set, "d"}));
  // The fields stand in the file's key order: server URL, token, device name, account id, e-mail.
  // Each starts with a value, so a key that is wrongly cleared or left alone shows up.
  const Stored before{"https://s", "t", "old", "a", "e"};
  // Only two fields move: the null token drops "t", and the device name goes from "old" to "d".
  // The URL, id and e-mail come through as they were.
  EXPECT_EQ(patch->apply(before), (Stored{"https://s", std::nullopt, "d", "a", "e"}));
}

TEST(ConfigFile, DeviceNameFromHost) {
  struct Case {
    std::string_view host;
    std::string_view expect;
  };
  // The name is trimmed first, since " box.local\n" ends in a newline and not in the suffix. Then
  // ".local" is taken off once and by exact case, so "a.local.local" keeps one and "box.LOCAL" is
  // unchanged. If nothing remains, the answer is "desktop". A byte that isn't UTF-8 becomes the
  // three-byte replacement character, which keeps the name fit for JSON.
  const Case cases[] = {
      {"studio.local", "studio"},     {".local", "desktop"},      {"", "desktop"},
      {" box.local\n", "box"},        {"box.LOCAL", "box.LOCAL"}, {"a.local.local", "a.local"},
      {"caf\xFF", "caf\xEF\xBF\xBD"}, {"plain", "plain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(device_name_from_host(c.host), c.expect) << c.host;
  // The real host name differs between machines, so only its not being empty can be checked.
  EXPECT_FALSE(default_device_name().empty());
}

TEST(ConfigFile, MissingFileGivesDefaults) {
  TempDir tmp;
  ConfigFile file(tmp / "config.json");
  auto config = file.get();
  ASSERT_TRUE(config.ok()) << config.error();
  // A missing file is not an error. The device name is the one field that gets a default; the
  // other four stay empty.
  EXPECT_EQ(config.value(), (Config{std::nullopt, std::nullopt, default_device_name(), std::nullopt,
                                    std::nullopt}));
}

TEST(ConfigFile, SetWritesPrivatelyAndDurably) {
  TempDir tmp;
  const auto path = tmp / "config.json";
  // An older file readable by others, and a stale temporary file.
  testkit::write_file(path, R"({"token":"old","extra":1})");
  ::chmod(path.c_str(), 0644);
  // The leftover is open to everyone. If the rewrite merely reused it, its 0666 mode could end up
  // on the final file that holds the token.
  testkit::write_file(tmp / "config.json.tmp", "junk");
  ::chmod((tmp / "config.json.tmp").c_str(), 0666);

  ConfigFile file(path);
  // The patch doesn't mention the token, so the rewrite has to carry over the value already in the
  // file.
  auto patch = ConfigPatch::from_args(json::parse(R"({"serverUrl":"https://s","accountId":"a"})"));
  ASSERT_TRUE(patch.ok());
  ASSERT_TRUE(file.set(patch.value()).ok());

  // The file is written from the known fields alone: "old" survives, while the unknown key "extra"
  // is gone. No deviceName appears either, because the default that get() fills in is not stored.
  EXPECT_EQ(
      testkit::read_file(path),
      "{\n  \"serverUrl\": \"https://s\",\n  \"token\": \"old\",\n  \"accountId\": \"a\"\n}\n");
  // The mode comes from neither the old file (0644) nor the leftover (0666).
  EXPECT_EQ(testkit::mode_of(path), 0600u);
  EXPECT_FALSE(std::filesystem::exists(tmp / "config.json.tmp"));
  EXPECT_EQ(file.get().value().token, "old");

  // Clearing every key leaves an empty object.
  auto clear = ConfigPatch::from_args(json::parse(
      R"({"serverUrl":null,"token":null,"deviceName":null,"accountId":null,"accountEmail":null})"));
  // Clearing everything still writes a file; it isn't deleted.
  ASSERT_TRUE(file.set(clear.value()).ok());
  EXPECT_EQ(testkit::read_file(path), "{}\n");
}

TEST(ConfigFile, UnreadableContentCountsAsEmpty) {
  struct Case {
    std::string content;
    std::string message;  // what standard error says after the path
  };
  // Each content fails at a different stage: not JSON at all, a wrong value type, a repeated key,
  // a wrong top-level type, and a raw control character inside a string. The last one breaks off
  // in the middle of a token value, which sets up the leak check below.
  const Case cases[] = {
      {"not json", "syntax error"},
      {R"({"token":5})", "field `token`: expected a string, got the number 5"},
      {R"({"token":"a","token":"b"})", "duplicate field `token`"},
      {"[]", "expected an object, got an array"},
      {"{\"token\":\"s3cret\x01\"}", "syntax error at line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    TempDir tmp;
    const auto path = tmp / "config.json";
    testkit::write_file(path, c.content);
    ConfigFile file(path);
    ::testing::internal::CaptureStderr();
    // Bad content doesn't fail the call. The caller gets an empty configuration, and the reason
    // goes to standard error.
    auto config = file.get();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(config.ok());
    EXPECT_FALSE(config->token.has_value());
    // A search for the last match limited to position 0 finds only a match at the very start, so
    // this asks whether the message begins with that text.
    EXPECT_EQ(err.rfind("hollyvane: ignoring unreadable " + path.string() + ": ", 0), 0u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // Parser messages can quote the text they last read, and here that text is a secret. The
    // message has to name the place of the error without the content.
    EXPECT_EQ(err.find("s3cret"), std::string::npos) << "the token leaked: " << err;
    // One problem gives one line, whatever the parser's own message looks like.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

    // The next set replaces it (reading it once more on the way).
    ::testing::internal::CaptureStderr();
    // The set starts from the empty configuration that the bad content counts as, so only the
    // patched key ends up in the file.
    ASSERT_TRUE(
        file.set(ConfigPatch::from_args(json::parse(R"({"deviceName":"d"})")).value()).ok());
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testkit::read_file(path), "{\n  \"deviceName\": \"d\"\n}\n");
  }
  // Null values read as absent.
  EXPECT_EQ(read_stored(R"({"token":null,"serverUrl":"https://s"})").value(),
            (Stored{"https://s", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(ConfigFile, UnreadableFileIsAnError) {
  TempDir tmp;
  std::filesystem::create_directory(tmp / "config.json");  // exists, but cannot be read as a file
  ConfigFile file(tmp / "config.json");
  auto config = file.get();
  ASSERT_FALSE(config.ok());
  EXPECT_EQ(config.error().kind(), StoreError::Kind::Io);
  // Even a patch that changes nothing fails here. Set has to read the old values first, and
  // treating an unreadable file as empty would lose whatever it holds.
  EXPECT_EQ(file.set(ConfigPatch{}).error().kind(), StoreError::Kind::Io);
}

}  // namespace
}  // namespace hollyvane::store
