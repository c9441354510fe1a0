// Readers of the records the page sends: Cell, CellClock and DocMeta, each as
// an object (unknown keys ignored) or as an array of its fields in order.
// Their failures are in the store's own words and never repeat a string's
// content.
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "hollyvane/store/wire.hpp"
#include "wire/json_text.hpp"

namespace hollyvane::store {

namespace {

using json_text::field_error;
using json_text::invalid_type;
using nlohmann::json;

// The fields of one record, whichever form it came in.
class Fields {
 public:
  // `name` says what the record is: "a cell", "note metadata".
  static StoreResult<Fields> of(const json& value, std::string_view name, std::size_t count) {
    // A shorter array is let through, and require() reports what is missing later. A longer one is
    // refused, as its extra items have no name to be ignored by.
    if (value.is_array()) {
      if (value.size() > count) {
        return Err(StoreError::json(fmt::format(
            "expected {} of at most {} fields, got an array of {}", name, count, value.size())));
      }
    } else if (!value.is_object()) {
      return Err(invalid_type(value, fmt::format("{} (an object or an array)", name)));
    }
    return Fields(value);
  }

  // The field, or null when absent.
  const json* find(std::size_t index, const char* key) const {
    // Arrays are read by position and objects by key, so a caller's index and key must name the
    // same field. A field that is present but null gives a pointer to a null value, not nullptr.
    if (value_.is_array()) return index < value_.size() ? &value_[index] : nullptr;
    auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
  }

  // Asks for presence only: an explicit null passes here and is left to the caller's type check.
  StoreResult<const json*> require(std::size_t index, const char* key) const {
    if (const json* v = find(index, key)) return v;
    return Err(StoreError::json(fmt::format("missing field `{}`", key)));
  }

  StoreResult<std::string> string(std::size_t index, const char* key) const {
    HOLLYVANE_TRY_ASSIGN(const json* v, require(index, key));
    if (!v->is_string()) return Err(field_error(key, invalid_type(*v, "a string")));
    return v->get<std::string>();
  }

 private:
  explicit Fields(const json& value) : value_(value) {}

  // A reference, not a copy: the JSON value must outlive this object and the pointers that find()
  // returns.
  const json& value_;
};

StoreResult<std::int64_t> read_i64(const json& v) {
  // In nlohmann's library is_number_integer() is also true for unsigned values, so these are
  // excluded here and get the range check below. Floats are refused even when whole, such as 1.0.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // 9223372036854775807 still passes; one more would turn negative in the cast.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return Err(StoreError::json(fmt::format("the number {} is out of range", u)));
    }
    return static_cast<std::int64_t>(u);
  }
  return Err(invalid_type(v, "an integer"));
}

// Reads an array item by item with `read_one`. A failing item fails the whole list, so callers do
// not get a partial one; an empty array gives an empty vector.
template <class T, class ReadOne>
StoreResult<std::vector<T>> read_list(const json& value, ReadOne read_one) {
  if (!value.is_array()) return Err(invalid_type(value, "an array"));
  std::vector<T> out;
  out.reserve(value.size());
  for (const auto& item : value) {
    HOLLYVANE_TRY_ASSIGN(auto one, read_one(item));
    out.push_back(std::move(one));
  }
  return out;
}

}  // namespace

// Accepts true and false as well as numbers equal to 0 or 1, so 1.0 passes too. Strings, null,
// arrays and objects reach the last error.
StoreResult<bool> read_dirty_flag(const json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) {
    const double d = v.get<double>();
    if (d == 0.0) return false;
    if (d == 1.0) return true;
    // Integers are printed from their own type because a double loses digits above 2^53:
    // 9007199254740993 would show as 9007199254740992.
    std::string shown;
    if (v.is_number_unsigned()) {
      shown = fmt::format("{}", v.get<std::uint64_t>());
    } else if (v.is_number_integer()) {
      shown = fmt::format("{}", v.get<std::int64_t>());
    } else {
      shown = fmt::format("{}", d);
    }
    return Err(StoreError::json(fmt::format("dirty must be 0 or 1, got {}", shown)));
  }
  return Err(StoreError::json("data did not match any variant of untagged enum Flag"));
}

// The indexes fix the array form as t, id, f, v, h, dirty, the same order in which the writer puts
// the keys.
StoreResult<Cell> read_cell(const json& value) {
  HOLLYVANE_TRY_ASSIGN(auto fields, Fields::of(value, "a cell", 6));
  Cell cell;
  HOLLYVANE_TRY_ASSIGN(cell.t, fields.string(0, "t"));
  HOLLYVANE_TRY_ASSIGN(cell.id, fields.string(1, "id"));
  HOLLYVANE_TRY_ASSIGN(cell.f, fields.string(2, "f"));
  // The one field that may be missing; cell.v then keeps its default. In the array form it still
  // needs its place, since h and dirty are found by position after it.
  if (const json* v = fields.find(3, "v")) cell.v = *v;
  HOLLYVANE_TRY_ASSIGN(cell.h, fields.string(4, "h"));
  HOLLYVANE_TRY_ASSIGN(const json* dirty, fields.require(5, "dirty"));
  HOLLYVANE_TRY_ASSIGN(cell.dirty, read_dirty_flag(*dirty));
  return cell;
}

StoreResult<std::vector<Cell>> read_cells(const json& value) {
  return read_list<Cell>(value, read_cell);
}

// The index of h is 3 here but 4 in a cell. A full cell in array form is refused for its length,
// while a cell object can be read as a clock because its extra keys are ignored.
StoreResult<CellClock> read_cell_clock(const json& value) {
  HOLLYVANE_TRY_ASSIGN(auto fields, Fields::of(value, "a cell clock", 4));
  CellClock clock;
  HOLLYVANE_TRY_ASSIGN(clock.t, fields.string(0, "t"));
  HOLLYVANE_TRY_ASSIGN(clock.id, fields.string(1, "id"));
  HOLLYVANE_TRY_ASSIGN(clock.f, fields.string(2, "f"));
  HOLLYVANE_TRY_ASSIGN(clock.h, fields.string(3, "h"));
  return clock;
}

StoreResult<std::vector<CellClock>> read_cell_clocks(const json& value) {
  return read_list<CellClock>(value, read_cell_clock);
}

StoreResult<DocMeta> read_doc_meta(const json& value) {
  HOLLYVANE_TRY_ASSIGN(auto fields, Fields::of(value, "note metadata", 5));
  DocMeta meta;
  HOLLYVANE_TRY_ASSIGN(meta.id, fields.string(0, "id"));
  HOLLYVANE_TRY_ASSIGN(meta.text, fields.string(1, "text"));
  HOLLYVANE_TRY_ASSIGN(const json* rev, fields.require(2, "rev"));
  // The result is checked by hand, not through the macro, so that the error can be given the
  // field's name.
  auto rev_value = read_i64(*rev);
  if (!rev_value) return Err(field_error("rev", rev_value.error()));
  meta.rev = *rev_value;
  // Absent and null both mean no value here, while "" is a present, empty one.
  if (const json* sv = fields.find(3, "serverSv")) {
    auto server_sv = read_base64_opt(*sv);
    if (!server_sv) return Err(field_error("serverSv", server_sv.error()));
    meta.server_sv = std::move(server_sv).value();
  }
  HOLLYVANE_TRY_ASSIGN(const json* dirty, fields.require(4, "dirty"));
  // Stricter than for cells: 0 and 1 are refused, only JSON booleans pass.
  if (!dirty->is_boolean()) return Err(field_error("dirty", invalid_type(*dirty, "true or false")));
  meta.dirty = dirty->get<bool>();
  return meta;
}

}  // namespace hollyvane::store
