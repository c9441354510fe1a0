#include "hollyvane/store/wire.hpp"

#include <gtest/gtest.h>

#include "testkit/seeded_random.hpp"

namespace hollyvane::store {
namespace {

using nlohmann::json;

json parsed(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? value.value() : json();
}

// A reader's outcome in one line: the written form, or the error's text.
template <class T, class Read>
std::string outcome(std::string_view text, Read read) {
  auto value = parse_json(text);
  if (!value) return "error: " + value.error().text();
  StoreResult<T> result = read(value.value());
  if (!result) return "error: " + result.error().text();
  return write_json(result.value());
}

TEST(WireCell, ReadsObjectsAndArrays) {
  struct Case {
    std::string_view input;
    std::string_view expect;
  };
  const Case cases[] = {
      // v absent means null; dirty may be a boolean
      {R"({"t":"task","id":"a","f":"title","h":"x","dirty":true})",
       R"({"t":"task","id":"a","f":"title","v":null,"h":"x","dirty":1})"},
      {R"({"t":"task","id":"a","f":"n","v":3,"h":"x","dirty":1.0})",
       R"({"t":"task","id":"a","f":"n","v":3,"h":"x","dirty":1})"},
      {R"({"t":"task","id":"a","f":"n","v":3,"h":"x","dirty":0})",
       R"({"t":"task","id":"a","f":"n","v":3,"h":"x","dirty":0})"},
      {R"({"t":"task","id":"a","f":"n","v":3,"h":"x","dirty":-0})",
       R"({"t":"task","id":"a","f":"n","v":3,"h":"x","dirty":0})"},
      {R"({"t":"task","id":"a","f":"n","v":3,"h":"x","dirty":false})",
       R"({"t":"task","id":"a","f":"n","v":3,"h":"x","dirty":0})"},
      // unknown keys are ignored; object keys inside v come out sorted
      {R"({"x":5,"t":"task","id":"a","f":"n","v":{"b":1,"a":2},"h":"x","dirty":1})",
       R"({"t":"task","id":"a","f":"n","v":{"a":2,"b":1},"h":"x","dirty":1})"},
      // the array form, in field order
      {R"(["task","a","title",[1,"two"],"h1",1])",
       R"({"t":"task","id":"a","f":"title","v":[1,"two"],"h":"h1","dirty":1})"},
      // text is carried as it is, escapes and all
      {R"({"t":"note","id":"\u00e9\n","f":"q","v":"say \"hi\"","h":"x","dirty":0})",
       "{\"t\":\"note\",\"id\":\"\xC3\xA9\\n\",\"f\":\"q\",\"v\":\"say \\\"hi\\\"\",\"h\":\"x\","
       "\"dirty\":0}"},
      // failures
      {R"({"t":"task","id":"a","f":"n","h":"x","dirty":2})",
       "error: invalid JSON: dirty must be 0 or 1, got 2"},
      {R"({"t":"task","id":"a","f":"n","h":"x","dirty":0.5})",
       "error: invalid JSON: dirty must be 0 or 1, got 0.5"},
      {R"({"t":"task","id":"a","f":"n","h":"x","dirty":"1"})",
       "error: invalid JSON: data did not match any variant of untagged enum Flag"},
      {R"({"t":"task","id":"a","f":"n","h":"x","dirty":null})",
       "error: invalid JSON: data did not match any variant of untagged enum Flag"},
      {R"({"id":"a","f":"n","h":"x","dirty":1})", "error: invalid JSON: missing field `t`"},
      {R"({"t":"task","id":"a","f":"n","h":"x"})", "error: invalid JSON: missing field `dirty`"},
      {R"({"t":5,"id":"a","f":"n","h":"x","dirty":1})",
       "error: invalid JSON: field `t`: expected a string, got the number 5"},
      {R"({"t":"a","t":"b","id":"a","f":"n","h":"x","dirty":1})",
       "error: invalid JSON: duplicate field `t`"},
      {R"(["task","a","title"])", "error: invalid JSON: missing field `h`"},
      {R"(["task","a","title",null,"h",1,7])",
       "error: invalid JSON: expected a cell of at most 6 fields, got an array of 7"},
      {R"("cell")", "error: invalid JSON: expected a cell (an object or an array), got a string"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome<Cell>(c.input, read_cell), c.expect) << c.input;
  }
}

TEST(WireCell, ListFailsWhole) {
  auto ok =
      read_cells(parsed(R"([["t","a","f",1,"h",0],{"t":"t","id":"b","f":"f","h":"h","dirty":1}])"));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value().size(), 2u);

  auto bad = read_cells(parsed(R"([["t","a","f",1,"h",0],{"t":"t","id":"b","f":"f","h":"h"}])"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().text(), "invalid JSON: missing field `dirty`");

  auto not_list = read_cells(parsed(R"({"t":"t"})"));
  ASSERT_FALSE(not_list.ok());
  EXPECT_EQ(not_list.error().text(), "invalid JSON: expected an array, got an object");
}

TEST(WireCellClock, ReadsAllFourRequired) {
  auto clock = read_cell_clock(parsed(R"({"t":"task","id":"a","f":"title","h":"s1","v":9})"));
  ASSERT_TRUE(clock.ok());
  EXPECT_EQ(clock.value(), (CellClock{"task", "a", "title", "s1"}));

  auto array = read_cell_clocks(parsed(R"([["task","a","title","s1"]])"));
  ASSERT_TRUE(array.ok());
  EXPECT_EQ(array.value().at(0), (CellClock{"task", "a", "title", "s1"}));

  auto missing = read_cell_clock(parsed(R"({"t":"task","id":"a","f":"title"})"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text(), "invalid JSON: missing field `h`");
}

TEST(WireDocMeta, ReadsAndWrites) {
  struct Case {
    std::string_view input;
    std::string_view expect;
  };
  const Case cases[] = {
      {R"({"id":"n1","text":"hi","rev":3,"serverSv":"AQI=","dirty":true})",
       R"({"id":"n1","text":"hi","rev":3,"serverSv":"AQI=","dirty":true})"},
      // no state vector: none, written back as null
      {R"({"id":"n1","text":"","rev":0,"dirty":false})",
       R"({"id":"n1","text":"","rev":0,"serverSv":null,"dirty":false})"},
      {R"({"id":"n1","text":"","rev":-9223372036854775808,"serverSv":null,"dirty":false})",
       R"({"id":"n1","text":"","rev":-9223372036854775808,"serverSv":null,"dirty":false})"},
      {R"(["n1","t",9223372036854775807,null,true])",
       R"({"id":"n1","text":"t","rev":9223372036854775807,"serverSv":null,"dirty":true})"},
      // a document's dirty flag is a boolean only
      {R"({"id":"n1","text":"","rev":0,"dirty":1})",
       "error: invalid JSON: field `dirty`: expected true or false, got the number 1"},
      {R"({"id":"n1","text":"","rev":9223372036854775808,"dirty":true})",
       "error: invalid JSON: field `rev`: the number 9223372036854775808 is out of range"},
      {R"({"id":"n1","text":"","rev":1.5,"dirty":true})",
       "error: invalid JSON: field `rev`: expected an integer, got the number 1.5"},
      {R"({"id":"n1","text":"","rev":"1","dirty":true})",
       "error: invalid JSON: field `rev`: expected an integer, got a string"},
      {R"({"id":"n1","text":"","rev":1,"serverSv":"AQI","dirty":true})",
       "error: invalid JSON: field `serverSv`: invalid base64: wrong padding"},
      {R"({"id":"n1","text":"","rev":1,"serverSv":5,"dirty":true})",
       "error: invalid JSON: field `serverSv`: expected a base64 string or null, got the number 5"},
      {R"({"id":"n1","rev":1,"dirty":true})", "error: invalid JSON: missing field `text`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome<DocMeta>(c.input, read_doc_meta), c.expect) << c.input;
  }
}

TEST(WireWriters, FixedKeyOrderAndNulls) {
  EXPECT_EQ(write_json(FileInfo{std::string(64, 'a'), 12, true}),
            R"({"hash":")" + std::string(64, 'a') + R"(","size":12,"pending":true})");
  EXPECT_EQ(write_json(PutProgress{5, false}), R"({"received":5,"complete":false})");
  EXPECT_EQ(
      write_json(Config{std::nullopt, std::nullopt, "desk", "acc", std::nullopt}),
      R"({"serverUrl":null,"token":null,"deviceName":"desk","accountId":"acc","accountEmail":null})");
  LocalInfo info;
  EXPECT_EQ(write_json(info),
            R"({"legacy":null,"accounts":[],"openKind":"none","openAccount":null})");
  info.legacy = LegacyInfo{12, 3, 1, "e1", std::nullopt};
  info.accounts = {"a", "b"};
  info.open_kind = OpenKind::Account;
  info.open_account = "b";
  EXPECT_EQ(write_json(info),
            R"({"legacy":{"cells":12,"docs":3,"files":1,"epoch":"e1","accountId":null},)"
            R"("accounts":["a","b"],"openKind":"account","openAccount":"b"})");
  info.open_kind = OpenKind::Legacy;
  EXPECT_NE(write_json(info).find(R"("openKind":"legacy")"), std::string::npos);

  const std::vector<Cell> cells = {{"t", "a", "f", json::array({1}), "h", false},
                                   {"t", "b", "f", nullptr, "h", true}};
  EXPECT_EQ(write_json(cells), R"([{"t":"t","id":"a","f":"f","v":[1],"h":"h","dirty":0},)"
                               R"({"t":"t","id":"b","f":"f","v":null,"h":"h","dirty":1}])");
  EXPECT_EQ(write_json(std::span<const Cell>()), "[]");
}

TEST(WireJson, StringsAreEscapedAndInvalidUtf8Replaced) {
  std::string out;
  append_json_string(out, std::string_view("a\"b\\c\x01\x1f\t/\xC3\xA9\xFF\0", 13));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\u0001\\u001f\\t/\xC3\xA9\xEF\xBF\xBD\\u0000\"");
}

TEST(WireJson, ParseFailures) {
  // Nesting deeper than the writers can take is refused before parsing.
  auto deep = parse_json(std::string(200, '[') + std::string(200, ']'));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().text(), "invalid JSON: nested deeper than 128 levels");
  EXPECT_TRUE(parse_json(std::string(128, '[') + std::string(128, ']')).ok());
  // Brackets inside strings do not count.
  EXPECT_TRUE(parse_json("\"" + std::string(300, '[') + "\"").ok());

  // A syntax error says where, but never repeats the text it read (it could
  // be a token).
  auto bad = parse_json("{\"token\":\"secret\x01\"}");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind(), StoreError::Kind::Json);
  EXPECT_EQ(bad.error().detail().find("secret"), std::string::npos) << bad.error().detail();
  EXPECT_NE(bad.error().detail().find("line 1"), std::string::npos) << bad.error().detail();

  EXPECT_FALSE(parse_json("{\"a\":\"\xFF\"}").ok());  // invalid UTF-8
  EXPECT_FALSE(parse_json("").ok());
  // A duplicate in a nested object is found too.
  auto dup = parse_json(R"([{"a":1},{"b":{"c":1,"c":2}}])");
  ASSERT_FALSE(dup.ok());
  EXPECT_EQ(dup.error().detail(), "duplicate field `c`");
  // The same key in sibling objects is no duplicate.
  EXPECT_TRUE(parse_json(R"([{"a":1},{"a":2,"b":{"a":3}}])").ok());
}

TEST(WireBase64, CanonicalOnly) {
  struct Case {
    std::string_view text;
    std::string_view expect;  // decoded bytes, or the error text
    bool ok;
  };
  const Case cases[] = {
      {"", "", true},
      {"Zg==", "f", true},
      {"Zm8=", "fo", true},
      {"Zm9v", "foo", true},
      {"Zm9vYmFy", "foobar", true},
      {"+/+/", "\xfb\xff\xbf", true},
      {"Zg", "invalid base64: wrong padding", false},
      {"Zg=", "invalid base64: wrong padding", false},
      {"Zm9v=", "invalid base64: wrong padding", false},
      {"Zm8==", "invalid base64: wrong padding", false},
      {"Zh==", "invalid base64: the last character, at offset 1, has unused bits set", false},
      {"Zm9=", "invalid base64: the last character, at offset 2, has unused bits set", false},
      {"Z===", "invalid base64: the last group has a single character", false},
      {"Zm 9v", "invalid base64: byte 32 at offset 2 is not in the alphabet", false},
      {"Zg==Zg==", "invalid base64: byte 61 at offset 2 is not in the alphabet", false},
      {"Zm9v\n", "invalid base64: byte 10 at offset 4 is not in the alphabet", false},
      {"Zm-_", "invalid base64: byte 45 at offset 2 is not in the alphabet", false},
  };
  for (const auto& c : cases) {
    auto decoded = decode_base64(c.text);
    ASSERT_EQ(decoded.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::string(decoded.value().begin(), decoded.value().end()), c.expect) << c.text;
      EXPECT_EQ(encode_base64(decoded.value()), c.text);
    } else {
      EXPECT_EQ(decoded.error().kind(), StoreError::Kind::Message);
      EXPECT_EQ(decoded.error().text(), c.expect) << c.text;
    }
  }
}

TEST(WireBase64, RandomRoundTrip) {
  testkit::SeededRandom rng;
  for (int i = 0; i < 2000; ++i) {
    const Bytes bytes = rng.bytes(rng() % 70);
    const std::string text = encode_base64(bytes);
    EXPECT_EQ(text.size() % 4, 0u);
    auto back = decode_base64(text);
    ASSERT_TRUE(back.ok()) << text;
    EXPECT_EQ(back.value(), bytes);
    // Flipping any one character either fails or decodes to other bytes,
    // never silently to the same ones.
    if (!text.empty()) {
      std::string changed = text;
      const std::size_t at = rng() % changed.size();
      changed[at] = changed[at] == 'A' ? 'B' : 'A';
      auto other = decode_base64(changed);
      if (other.ok()) {
        EXPECT_NE(other.value(), bytes) << changed;
      }
    }
  }
}

TEST(WireText, DebugQuote) {
  struct Case {
    std::string_view input;
    std::string_view expect;
  };
  const Case cases[] = {
      {"abc", R"("abc")"},
      {"", R"("")"},
      {"a b", R"("a b")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
      {std::string_view("a\0b", 3), R"("a\0b")"},
      {"\x1b[0m", R"("\u{1b}[0m")"},
      {"caf\xC3\xA9 \xF0\x9F\x99\x82", "\"caf\xC3\xA9 \xF0\x9F\x99\x82\""},
      {"\xFF", R"("\xff")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(debug_quote(c.input), c.expect) << c.input;
}

}  // namespace
}  // namespace hollyvane::store
