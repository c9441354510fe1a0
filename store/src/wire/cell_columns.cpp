/*
 * Packs a list of cells into one binary buffer and reads it back. The encoder gives each string a
 * number in a table and writes those numbers column by column, then the strings' UTF-16 lengths,
 * the value kinds, the dirty flags and finally the joined UTF-8 text. The decoder checks the
 * header against the buffer's size, cuts the text into strings again by counting units, and
 * rebuilds the cells through the numbers. Both sides spell out the same section order, so a change
 * to the layout must be made in both.
 */
#include "hollyvane/store/cell_columns.hpp"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "hollyvane/store/wire.hpp"
#include "hollyvane/text.hpp"

namespace hollyvane::store {

namespace {

constexpr char kMagic[4] = {'H', 'V', 'C', '1'};
// Four magic bytes, then three 32-bit counts: cells, strings and bytes of text.
constexpr std::size_t kHeader = 16;

// Writes the low byte first whatever the machine's own order, and byte by byte, so `at` needs no
// alignment. 0x0102 becomes 02 01 00 00.
void put_u32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get_u32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The strings of the columns: their UTF-8 one after the other, and each one's
// length in UTF-16 units.
class StringTable {
 public:
  // Appends the string and returns its number, without looking for an equal one. Each byte that
  // starts no valid sequence becomes U+FFFD, which keeps the joined text valid UTF-8 as the
  // decoder demands. "aé" adds three bytes but counts as two units.
  std::uint32_t add(std::string_view s) {
    std::uint32_t units = 0;
    std::size_t i = 0;
    while (i < s.size()) {
      std::size_t run = i;
      while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80)
        ++run;
      text_.append(s.substr(i, run - i));
      units += static_cast<std::uint32_t>(run - i);
      i = run;
      if (i >= s.size()) break;
      if (auto d = text::decode_utf8(s, i)) {
        text_.append(s.substr(i, d->length));
        // Code points from 0x10000 up take a surrogate pair in UTF-16.
        units += d->code_point >= 0x10000 ? 2 : 1;
        i += d->length;
      } else {
        text_.append("\xEF\xBF\xBD");
        units += 1;
        ++i;
      }
    }
    units_.push_back(units);
    return static_cast<std::uint32_t>(units_.size() - 1);
  }

  // The same string once: for types, ids and field names, which repeat.
  std::uint32_t intern(const std::string& s) {
    // The 0 is a placeholder, replaced at once when the key is new. The map is keyed by the bytes
    // as given, before any repair by add().
    auto [it, added] = interned_.try_emplace(s, 0);
    if (added) it->second = add(s);
    return it->second;
  }

  const std::string& text() const { return text_; }
  const std::vector<std::uint32_t>& units() const { return units_; }

 private:
  std::string text_;
  // Indexed by string number, so its size is also the next number to hand out.
  std::vector<std::uint32_t> units_;
  std::unordered_map<std::string, std::uint32_t> interned_;
};

StoreError broken(std::string_view what) {
  return StoreError::json("cell columns: " + std::string(what));
}

}  // namespace

std::vector<std::uint8_t> encode_cell_columns(std::span<const Cell> cells) {
  const std::size_t n = cells.size();
  StringTable strings;
  // Five runs of n numbers, in the order t, id, f, h, v: column c of cell i sits at c * n + i.
  std::vector<std::uint32_t> columns(5 * n);
  // The first n bytes are the value kinds, the next n the dirty flags.
  std::vector<std::uint8_t> flags(2 * n);
  std::string value_text;
  for (std::size_t i = 0; i < n; ++i) {
    const Cell& cell = cells[i];
    columns[i] = strings.intern(cell.t);
    columns[n + i] = strings.intern(cell.id);
    columns[2 * n + i] = strings.intern(cell.f);
    columns[3 * n + i] = strings.add(cell.h);
    if (cell.v.is_string()) {
      // A string value is stored as it is, with kind 0; other values go in as JSON text with kind
      // 1. That keeps the string "5" and the number 5 apart, though both store the text 5.
      columns[4 * n + i] = strings.add(cell.v.get_ref<const std::string&>());
    } else {
      value_text.clear();
      append_json_text(value_text, cell.v);
      columns[4 * n + i] = strings.add(value_text);
      flags[i] = 1;
    }
    flags[n + i] = cell.dirty ? 1 : 0;
  }
  const auto& units = strings.units();
  const std::string& text = strings.text();
  std::vector<std::uint8_t> out(kHeader + 4 * (columns.size() + units.size()) + flags.size() +
                                text.size());
  std::memcpy(out.data(), kMagic, 4);
  put_u32(out.data() + 4, static_cast<std::uint32_t>(n));
  put_u32(out.data() + 8, static_cast<std::uint32_t>(units.size()));
  put_u32(out.data() + 12, static_cast<std::uint32_t>(text.size()));
  std::uint8_t* at = out.data() + kHeader;
  for (std::uint32_t value : columns) {
    put_u32(at, value);
    at += 4;
  }
  for (std::uint32_t value : units) {
    put_u32(at, value);
    at += 4;
  }
  std::memcpy(at, flags.data(), flags.size());
  at += flags.size();
  std::memcpy(at, text.data(), text.size());
  return out;
}

StoreResult<std::vector<Cell>> decode_cell_columns(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return Err(broken("not cell columns"));
  const std::uint64_t n = get_u32(bytes.data() + 4);
  const std::uint64_t s = get_u32(bytes.data() + 8);
  const std::uint64_t b = get_u32(bytes.data() + 12);
  // The counts are 32-bit values widened to 64 bits, so this sum cannot overflow. Exact equality
  // here is what keeps the section pointers below inside the buffer, and it must come before
  // `strings` is sized from s. One cell with five strings needs 16 + 4 * (5 + 5) + 2 = 58 bytes
  // plus its text.
  if (kHeader + 4 * (5 * n + s) + 2 * n + b != bytes.size())
    return Err(broken("the lengths do not add up"));
  const std::uint8_t* columns = bytes.data() + kHeader;
  const std::uint8_t* units = columns + 4 * 5 * n;
  const std::uint8_t* kinds = units + 4 * s;
  const std::uint8_t* dirty = kinds + n;
  const std::string_view text(reinterpret_cast<const char*>(dirty + n), b);

  // Each string's UTF-8, found by counting its UTF-16 units through the text.
  std::vector<std::string_view> strings(s);
  std::size_t pos = 0;
  for (std::uint64_t i = 0; i < s; ++i) {
    std::uint64_t left = get_u32(units + 4 * i);
    const std::size_t start = pos;
    while (left > 0) {
      if (pos >= text.size()) return Err(broken("a string runs past the text"));
      if (static_cast<unsigned char>(text[pos]) < 0x80) {
        ++pos;
        --left;
        continue;
      }
      auto d = text::decode_utf8(text, pos);
      if (!d) return Err(broken("the text is not valid UTF-8"));
      const std::uint64_t counted = d->code_point >= 0x10000 ? 2 : 1;
      // A character counted as two units must not be shared between two strings.
      if (counted > left) return Err(broken("a string ends inside a character"));
      left -= counted;
      pos += d->length;
    }
    // The views point into `bytes`; nothing is copied at this stage.
    strings[i] = text.substr(start, pos - start);
  }
  // Every byte of text must belong to a string, so wrong lengths cannot go unnoticed by leaving a
  // tail.
  if (pos != text.size()) return Err(broken("text is left over"));

  auto string_at = [&](std::uint64_t column, std::uint64_t i) -> StoreResult<std::string_view> {
    const std::uint32_t index = get_u32(columns + 4 * (column * n + i));
    // The size check proves that the number can be read, not that it names a string, so its value
    // is tested before use.
    if (index >= s) return Err(broken("a string number is out of range"));
    return strings[index];
  };
  std::vector<Cell> cells;
  cells.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    Cell cell;
    HOLLYVANE_TRY_ASSIGN(auto t, string_at(0, i));
    HOLLYVANE_TRY_ASSIGN(auto id, string_at(1, i));
    HOLLYVANE_TRY_ASSIGN(auto f, string_at(2, i));
    HOLLYVANE_TRY_ASSIGN(auto h, string_at(3, i));
    HOLLYVANE_TRY_ASSIGN(auto v, string_at(4, i));
    cell.t = t;
    cell.id = id;
    cell.f = f;
    cell.h = h;
    if (kinds[i] == 0) {
      cell.v = std::string(v);
    } else if (kinds[i] == 1) {
      // Goes through parse_json, so the nesting limit and the refusal of duplicate keys hold for
      // stored values too.
      HOLLYVANE_TRY_ASSIGN(cell.v, parse_json(v));
    } else {
      return Err(broken("a value kind is neither 0 nor 1"));
    }
    if (dirty[i] > 1) return Err(broken("a dirty flag is neither 0 nor 1"));
    cell.dirty = dirty[i] == 1;
    cells.push_back(std::move(cell));
  }
  return cells;
}

}  // namespace hollyvane::store
