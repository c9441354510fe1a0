// The records the local store keeps and reports. Their JSON forms (what
// crosses the command bridge) are in wire.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hollyvane::store {

using Bytes = std::vector<std::uint8_t>;

// One field value of one record. Key: (t, id, f).
struct Cell {
  std::string t;               // record type
  std::string id;              // record id
  std::string f;               // field name
  nlohmann::json v = nullptr;  // the field's value; null clears
  std::string h;               // clock stamp of the write
  bool dirty = false;          // not yet acknowledged by the service

  bool operator==(const Cell&) const = default;
};

// Key and stamp of a pushed cell, used to mark it clean.
struct CellClock {
  std::string t;
  std::string id;
  std::string f;
  std::string h;

  bool operator==(const CellClock&) const = default;
};

// Metadata of one note's body document.
struct DocMeta {
  std::string id;                  // note id
  std::string text;                // plain text of the body
  std::int64_t rev = 0;            // the service's revision of the body
  std::optional<Bytes> server_sv;  // the service's state vector as last seen
  bool dirty = false;              // local changes not yet sent

  bool operator==(const DocMeta&) const = default;
};

// Row counts of a replica database.
struct Counts {
  std::int64_t cells = 0;
  std::int64_t doc_meta = 0;
  std::int64_t doc_state = 0;

  bool operator==(const Counts&) const = default;
};

// Diagnostic form: "Counts { cells: 12, doc_meta: 3, doc_state: 3 }".
std::string to_string(const Counts& counts);

// One complete attachment file.
struct FileInfo {
  std::string hash;  // 64 lower-case hexadecimal digits of the content's SHA-256
  std::uint64_t size = 0;
  bool pending = false;  // held locally, not yet uploaded

  bool operator==(const FileInfo&) const = default;
};

// Result of one chunk write.
struct PutProgress {
  std::uint64_t received = 0;  // bytes held so far
  bool complete = false;       // the verified file is in place

  bool operator==(const PutProgress&) const = default;
};

// The shell configuration as the page sees it. The token is a credential:
// it goes to the page and the service only, never to a log.
struct Config {
  std::optional<std::string> server_url;
  std::optional<std::string> token;
  std::string device_name;  // always filled (the default name when unset)
  std::optional<std::string> account_id;
  std::optional<std::string> account_email;

  bool operator==(const Config&) const = default;
};

// Summary of the account-less older store.
struct LegacyInfo {
  std::uint64_t cells = 0;                // rows of `cells`
  std::uint64_t docs = 0;                 // rows of `doc_meta`
  std::uint64_t files = 0;                // complete attachment files
  std::optional<std::string> epoch;       // meta `epoch`, when a JSON string
  std::optional<std::string> account_id;  // meta `account_id`, when a JSON string

  bool operator==(const LegacyInfo&) const = default;
};

enum class OpenKind { None, Legacy, Account };

// "none", "legacy" or "account".
std::string_view to_string(OpenKind kind);

// What the shell reports about the local data.
struct LocalInfo {
  std::optional<LegacyInfo> legacy;
  std::vector<std::string> accounts;
  OpenKind open_kind = OpenKind::None;
  std::optional<std::string> open_account;

  bool operator==(const LocalInfo&) const = default;
};

}  // namespace hollyvane::store
