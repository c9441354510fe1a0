// The JSON forms in which the store's records cross the command bridge, and
// the two value encodings they share: the cell's dirty flag and base64 bytes.
//
// Writers produce compact JSON text with the keys in their fixed order (a
// nlohmann::json object would sort them). Readers take already parsed JSON;
// parse bridge arguments with parse_json, which also refuses a key given twice
// in one object ("duplicate field `t`"). Reader failures are Json errors whose
// detail() is the reader's message, for example "missing field `h`".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hollyvane/store/error.hpp"
#include "hollyvane/store/records.hpp"

namespace hollyvane::store {

// Deepest nesting of arrays and objects that parse_json (and the reader of
// stored values) takes; deeper text is the Json error "nested deeper than 128
// levels", refused before parsing.
inline constexpr int kMaxJsonDepth = 128;

// Deepest nesting of arrays and objects in a cell value, the one limit of the
// whole system: the page refuses deeper writes and the service deeper pushes.
// The commands that carry values wrap them a few levels deep, and
// kMaxJsonDepth leaves room for that.
inline constexpr int kMaxValueDepth = 64;

// Parses JSON text. A syntax error, invalid UTF-8, nesting deeper than
// kMaxJsonDepth or a key given twice in one object is a Json error.
StoreResult<nlohmann::json> parse_json(std::string_view text);

// Compact JSON text of any value (object keys in ascending byte order, as the
// value holds them). Never fails: invalid UTF-8 is replaced.
std::string to_json_text(const nlohmann::json& value);
void append_json_text(std::string& out, const nlohmann::json& value);

// A JSON string literal of the text, quotes included.
void append_json_string(std::string& out, std::string_view text);

// --- readers: a JSON object with the keys below (others ignored), or an array
// of the same fields in their order.
StoreResult<Cell> read_cell(const nlohmann::json& json);                // t, id, f, v, h, dirty
StoreResult<std::vector<Cell>> read_cells(const nlohmann::json& json);  // an array of Cell
StoreResult<CellClock> read_cell_clock(const nlohmann::json& json);     // t, id, f, h
StoreResult<std::vector<CellClock>> read_cell_clocks(const nlohmann::json& json);
StoreResult<DocMeta> read_doc_meta(const nlohmann::json& json);  // id, text, rev, serverSv, dirty

// --- writers (compact, keys in order, absent values as null)
void append_json(std::string& out, const Cell& cell);
void append_json(std::string& out, const DocMeta& meta);
void append_json(std::string& out, const FileInfo& info);
void append_json(std::string& out, const PutProgress& progress);
void append_json(std::string& out, const Config& config);
void append_json(std::string& out, const LegacyInfo& info);
void append_json(std::string& out, const LocalInfo& info);

std::string write_json(const Cell& cell);
std::string write_json(const DocMeta& meta);
std::string write_json(const FileInfo& info);
std::string write_json(const PutProgress& progress);
std::string write_json(const Config& config);
std::string write_json(const LegacyInfo& info);
std::string write_json(const LocalInfo& info);
std::string write_json(std::span<const Cell> cells);
std::string write_json(std::span<const DocMeta> metas);
std::string write_json(std::span<const FileInfo> infos);

// --- the dirty flag of a cell: written as 0 or 1; read from a boolean or a
// number equal to 0 or 1.
StoreResult<bool> read_dirty_flag(const nlohmann::json& json);

// --- base64: standard alphabet, padded; decoding requires canonical input.
std::string encode_base64(std::span<const std::uint8_t> bytes);
// Fails with the Message error "invalid base64: {}".
StoreResult<Bytes> decode_base64(std::string_view text);

// Optional bytes: null when absent, else a base64 string.
StoreResult<std::optional<Bytes>> read_base64_opt(const nlohmann::json& json);
void append_base64_opt(std::string& out, const std::optional<Bytes>& bytes);

// The text in double quotes with special characters escaped, as the store's
// messages show given values: "invalid account id \"a b\"".
std::string debug_quote(std::string_view text);

}  // namespace hollyvane::store
