#include "hollyvane/store/cell_columns.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>
#include <set>

#include "hollyvane/store/wire.hpp"
#include "testkit/seeded_random.hpp"

namespace hollyvane::store {
namespace {

using nlohmann::json;

// What the page gets from the JSON form: the cells written, then read back
// as the JSON form's reader reads them.
std::vector<Cell> through_json(const std::vector<Cell>& cells) {
  auto parsed = parse_json(write_json(std::span<const Cell>(cells)));
  EXPECT_TRUE(parsed.ok());
  auto read = read_cells(parsed.value());
  EXPECT_TRUE(read.ok()) << read.error().text();
  return read.ok() ? read.value() : std::vector<Cell>{};
}

std::string random_string(testkit::SeededRandom& rng) {
  static const std::vector<std::string> pieces = {
      "a",
      "Z",
      " ",
      "0",
      "\"",
      "\\",
      "\n",
      std::string(1, '\0'),
      "é",
      "ß",
      "中",
      "文",
      "😀",                 // four bytes, two UTF-16 units
      "\xEF\xBF\xBF",      // U+FFFF
      "\xF4\x8F\xBF\xBF",  // U+10FFFF
      "\xFF",
      "\xC3",
      "\xED\xA0\x80",  // not UTF-8: a stray byte, a cut sequence, a surrogate
  };
  switch (rng() % 6) {
    case 0:
      return "";
    case 1:
      return std::string(20000 + rng() % 50000, static_cast<char>('a' + rng() % 26));
    default: {
      std::string out;
      const std::size_t length = rng() % 12;
      for (std::size_t i = 0; i < length; ++i)
        out += pieces[rng() % pieces.size()];
      return out;
    }
  }
}

json random_value(testkit::SeededRandom& rng, int depth = 0) {
  switch (rng() % (depth > 3 ? 8 : 10)) {
    case 0:
      return nullptr;  // a cleared field
    case 1:
      return rng() % 2 == 0;
    case 2:
      return static_cast<std::int64_t>(rng()) - (1ll << 31);
    case 3: {
      const json edges[] = {std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max(),
                            std::numeric_limits<std::uint64_t>::max(),
                            0,
                            -0.0,
                            0.1,
                            1e300,
                            -2.5e-300,
                            9007199254740993.0};
      return edges[rng() % std::size(edges)];
    }
    case 4:
      return std::uniform_real_distribution<double>(-1e9, 1e9)(rng);
    case 5:
    case 6:
    case 7:
      return random_string(rng);
    case 8: {
      json array = json::array();
      for (std::size_t i = rng() % 4; i > 0; --i)
        array.push_back(random_value(rng, depth + 1));
      return array;
    }
    default: {
      // Keys distinct as written: broken bytes are written as U+FFFD, so
      // "\xFF" and "\xC3" would be one key twice, which no reader accepts.
      json object = json::object();
      std::set<std::string> written;
      for (std::size_t i = rng() % 4; i > 0; --i) {
        auto key = random_string(rng);
        std::string text;
        append_json_text(text, json(key));
        if (written.insert(text).second) object[key] = random_value(rng, depth + 1);
      }
      return object;
    }
  }
}

std::string random_stamp(testkit::SeededRandom& rng) {
  switch (rng() % 5) {
    case 0:
      return "000000000000000:00000:00000000-0000-0000-0000-000000000000";
    case 1:
      return "999999999999999:99999:ffffffff-ffff-ffff-ffff-ffffffffffff";
    case 2:
      return "";
    default: {
      char stamp[64];
      std::snprintf(stamp, sizeof stamp, "%015u:%05u:%08x-6a41-4f3e-8d7c-1e2f3a4b5c6d",
                    static_cast<unsigned>(rng()), static_cast<unsigned>(rng() % 100000),
                    static_cast<unsigned>(rng()));
      return stamp;
    }
  }
}

std::vector<Cell> random_cells(testkit::SeededRandom& rng, std::size_t n) {
  const std::vector<std::string> types = {"task", "note", "", "типа", "📅event"};
  const std::vector<std::string> fields = {"title", "deleted", "due", "", "order", "名前"};
  std::vector<Cell> cells;
  for (std::size_t i = 0; i < n; ++i) {
    Cell cell;
    cell.t = types[rng() % types.size()];
    cell.id = rng() % 7 == 0 ? random_string(rng) : "rec-" + std::to_string(rng() % 50);
    cell.f = fields[rng() % fields.size()];
    // A deleted record: its "deleted" field set, its other fields cleared.
    cell.v = cell.f == "deleted" ? json(rng() % 2 == 0) : random_value(rng);
    cell.h = random_stamp(rng);
    cell.dirty = rng() % 2 == 0;
    cells.push_back(std::move(cell));
  }
  return cells;
}

TEST(CellColumns, GiveTheCellsTheJsonFormGives) {
  testkit::SeededRandom rng;
  std::printf("cell columns: seed %u\n", rng.seed());
  for (int round = 0; round < 40; ++round) {
    const auto cells = random_cells(rng, rng() % 300);
    const auto bytes = encode_cell_columns(cells);
    auto decoded = decode_cell_columns(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    const auto expected = through_json(cells);
    ASSERT_EQ(decoded.value(), expected);
    // The same text too: the same JSON number types, the same strings.
    EXPECT_EQ(write_json(std::span<const Cell>(decoded.value())),
              write_json(std::span<const Cell>(expected)));
  }
}

TEST(CellColumns, WriteEachTypeIdAndFieldOnce) {
  std::vector<Cell> cells;
  for (int i = 0; i < 1000; ++i)
    cells.push_back({"task", "rec-" + std::to_string(i / 10), "field_" + std::to_string(i % 10),
                     json(i), "000000000000001:00000:device", false});
  const auto bytes = encode_cell_columns(cells);
  const std::string json_form = write_json(std::span<const Cell>(cells));
  // The stamps, distinct per cell, are most of what is left.
  EXPECT_LT(bytes.size() * 4, json_form.size() * 3);
  EXPECT_EQ(decode_cell_columns(bytes).value(), cells);
}

TEST(CellColumns, EmptyListsRoundTrip) {
  const auto bytes = encode_cell_columns({});
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_TRUE(decode_cell_columns(bytes).value().empty());
}

TEST(CellColumns, RefuseBrokenForms) {
  const std::vector<Cell> one = {{"task", "a", "n", json(5), "h", true}};
  const auto good = encode_cell_columns(one);
  // Layout of one cell with strings "task", "a", "n", "h", "5":
  // header 16, columns 20 (t id f h v), units 20, kind 1, dirty 1, text 8.
  struct Case {
    const char* name;
    std::size_t at;  // the byte to change, or the new size when `cut`
    std::uint8_t value;
    bool cut;
    const char* error;
  };
  const Case cases[] = {
      {"magic", 0, 'X', false, "invalid JSON: cell columns: not cell columns"},
      {"short", 10, 0, true, "invalid JSON: cell columns: not cell columns"},
      {"cut", good.size() - 1, 0, true, "invalid JSON: cell columns: the lengths do not add up"},
      {"string number", 16, 9, false,
       "invalid JSON: cell columns: a string number is out of range"},
      {"units", 36, 9, false, "invalid JSON: cell columns: a string runs past the text"},
      {"kind", 56, 2, false, "invalid JSON: cell columns: a value kind is neither 0 nor 1"},
      {"dirty", 57, 2, false, "invalid JSON: cell columns: a dirty flag is neither 0 nor 1"},
      {"value text", 58 + 7, '{', false,
       "invalid JSON: unexpected end of the text at line 1, column 2"},
      {"utf-8", 58, 0xFF, false, "invalid JSON: cell columns: the text is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    if (c.cut)
      bytes.resize(c.at);
    else
      bytes[c.at] = c.value;
    auto decoded = decode_cell_columns(bytes);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().text(), c.error);
  }
}

}  // namespace
}  // namespace hollyvane::store
