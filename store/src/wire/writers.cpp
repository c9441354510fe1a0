// Writers of the records the shell sends to the page: compact JSON, keys in
// their fixed order, absent values as null.
#include <fmt/format.h>

#include "hollyvane/store/wire.hpp"

namespace hollyvane::store {

namespace {

// Absent becomes null and an empty string becomes "", so the page can tell the two apart.
void append_opt_string(std::string& out, const std::optional<std::string>& s) {
  if (s) {
    append_json_string(out, *s);
  } else {
    out += "null";
  }
}

void append_bool(std::string& out, bool b) {
  out += b ? "true" : "false";
}

void append_number(std::string& out, auto n) {
  fmt::format_to(std::back_inserter(out), "{}", n);
}

// Starts a fresh string and lets the type of `value` pick the append_json overload, so a new
// record type needs such an overload before it can be written here.
template <class T>
std::string write_one(const T& value) {
  std::string out;
  append_json(out, value);
  return out;
}

template <class T>
std::string write_list(std::span<const T> values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The comma goes before every item but the first, so an empty span gives [] and no comma
    // trails.
    if (i) out += ',';
    append_json(out, values[i]);
  }
  out += ']';
  return out;
}

}  // namespace

// The keys follow the positions that read_cell uses for its array form; keep the two in step.
void append_json(std::string& out, const Cell& cell) {
  out += "{\"t\":";
  append_json_string(out, cell.t);
  out += ",\"id\":";
  append_json_string(out, cell.id);
  out += ",\"f\":";
  append_json_string(out, cell.f);
  out += ",\"v\":";
  // The value is JSON already and goes in without quotes of its own: a string brings its quotes
  // along, and an object stays nested.
  append_json_text(out, cell.v);
  out += ",\"h\":";
  append_json_string(out, cell.h);
  // Written as 1 or 0, which read_dirty_flag accepts. The closing brace is part of both literals.
  out += cell.dirty ? ",\"dirty\":1}" : ",\"dirty\":0}";
}

void append_json(std::string& out, const DocMeta& meta) {
  out += "{\"id\":";
  append_json_string(out, meta.id);
  out += ",\"text\":";
  append_json_string(out, meta.text);
  out += ",\"rev\":";
  append_number(out, meta.rev);
  out += ",\"serverSv\":";
  // Writes quoted base64 or null, the two forms that read_base64_opt takes back.
  append_base64_opt(out, meta.server_sv);
  out += ",\"dirty\":";
  // Must be true or false, unlike a cell's flag: read_doc_meta refuses numbers here.
  append_bool(out, meta.dirty);
  out += '}';
}

// Size is written as a plain JSON number and pending as a boolean; the hash is quoted and escaped
// like other text.
void append_json(std::string& out, const FileInfo& info) {
  out += "{\"hash\":";
  append_json_string(out, info.hash);
  out += ",\"size\":";
  append_number(out, info.size);
  out += ",\"pending\":";
  append_bool(out, info.pending);
  out += '}';
}

void append_json(std::string& out, const PutProgress& progress) {
  out += "{\"received\":";
  append_number(out, progress.received);
  out += ",\"complete\":";
  append_bool(out, progress.complete);
  out += '}';
}

// The device name is the one field without a null case. The other four are optional, and their
// keys are still written when the value is absent.
void append_json(std::string& out, const Config& config) {
  out += "{\"serverUrl\":";
  append_opt_string(out, config.server_url);
  out += ",\"token\":";
  append_opt_string(out, config.token);
  out += ",\"deviceName\":";
  append_json_string(out, config.device_name);
  out += ",\"accountId\":";
  append_opt_string(out, config.account_id);
  out += ",\"accountEmail\":";
  append_opt_string(out, config.account_email);
  out += '}';
}

// The three counts come out as numbers, while epoch is an optional string, quoted or null.
void append_json(std::string& out, const LegacyInfo& info) {
  out += "{\"cells\":";
  append_number(out, info.cells);
  out += ",\"docs\":";
  append_number(out, info.docs);
  out += ",\"files\":";
  append_number(out, info.files);
  out += ",\"epoch\":";
  append_opt_string(out, info.epoch);
  out += ",\"accountId\":";
  append_opt_string(out, info.account_id);
  out += '}';
}

void append_json(std::string& out, const LocalInfo& info) {
  out += "{\"legacy\":";
  if (info.legacy) {
    // Nests the LegacyInfo object through its own overload, so its keys are defined in one place.
    // Without a value the key stays and holds null.
    append_json(out, *info.legacy);
  } else {
    out += "null";
  }
  out += ",\"accounts\":[";
  for (std::size_t i = 0; i < info.accounts.size(); ++i) {
    if (i) out += ',';
    append_json_string(out, info.accounts[i]);
  }
  out += "],\"openKind\":";
  // The kind is written as its name, with "none" standing for no open store, so this key does not
  // become null. The account after it can.
  append_json_string(out, to_string(info.open_kind));
  out += ",\"openAccount\":";
  append_opt_string(out, info.open_account);
  out += '}';
}

// The write_json overloads return a new string for one record. To add a record to a text being
// built, call append_json, which leaves what is already in `out` alone.
std::string write_json(const Cell& cell) {
  return write_one(cell);
}
std::string write_json(const DocMeta& meta) {
  return write_one(meta);
}
std::string write_json(const FileInfo& info) {
  return write_one(info);
}
std::string write_json(const PutProgress& progress) {
  return write_one(progress);
}
std::string write_json(const Config& config) {
  return write_one(config);
}
std::string write_json(const LegacyInfo& info) {
  return write_one(info);
}
std::string write_json(const LocalInfo& info) {
  return write_one(info);
}
// The span overloads write a whole list as one JSON array, with the items in the order given.
std::string write_json(std::span<const Cell> cells) {
  return write_list(cells);
}
std::string write_json(std::span<const DocMeta> metas) {
  return write_list(metas);
}
std::string write_json(std::span<const FileInfo> infos) {
  return write_list(infos);
}

}  // namespace hollyvane::store
