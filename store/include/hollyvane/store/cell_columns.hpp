// The compact form of many cells: columns of little-endian numbers, with each
// distinct type, record id and field name written once. The page reads it
// with typed arrays and one text decode instead of parsing JSON cell by cell;
// it carries exactly what the JSON form carries.
//
//   "HVC1"            4 bytes
//   n, s, b           u32 each: cells, strings, bytes of text
//   t, id, f, h, v    n u32 each: string numbers
//   units             s u32: each string's length in UTF-16 code units
//   kind              n u8: 0 when v is the string value itself, 1 when it
//                     is the value's JSON text (null, numbers, objects, …)
//   dirty             n u8: 0 or 1
//   text              b bytes: every string's UTF-8, one after the other
//
// Strings are counted in UTF-16 units so that the page slices one decoded
// text; invalid UTF-8 is written as U+FFFD, byte by byte, as the JSON form's
// writer does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hollyvane/store/error.hpp"
#include "hollyvane/store/records.hpp"

namespace hollyvane::store {

std::vector<std::uint8_t> encode_cell_columns(std::span<const Cell> cells);

// Json errors: "cell columns: {what is wrong}", or the error of one cell's
// value text, as the JSON form's reader would give it.
StoreResult<std::vector<Cell>> decode_cell_columns(std::span<const std::uint8_t> bytes);

}  // namespace hollyvane::store
