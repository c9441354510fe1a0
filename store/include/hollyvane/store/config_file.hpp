// The shell's configuration file, `config.json` in the data directory: the
// service's address, the device token, the device name and the account.
// Rewritten durably (temporary file, flush, rename, directory flush) with
// permission bits 0600. The token is a credential: never logged or shown.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "hollyvane/store/error.hpp"
#include "hollyvane/store/records.hpp"

namespace hollyvane::store {

// The file's form: each value absent or a string.
struct Stored {
  std::optional<std::string> server_url;
  std::optional<std::string> token;
  std::optional<std::string> device_name;
  std::optional<std::string> account_id;
  std::optional<std::string> account_email;

  bool operator==(const Stored&) const = default;
};

// Reads the file's text: an object whose five keys, when present and not
// null, are strings; other keys are ignored. Failures are Json errors.
StoreResult<Stored> read_stored(std::string_view text);
// The file's text: two-space indent, keys in order, absent keys left out,
// a final line feed ("{}\n" when empty).
std::string write_stored(const Stored& stored);

// A validated change to the configuration, one step per key.
class ConfigPatch {
 public:
  enum class Op { Keep, Clear, Set };
  struct Step {
    Op op = Op::Keep;
    std::string value;  // for Set

    bool operator==(const Step&) const = default;
  };

  Step server_url;
  Step token;
  Step device_name;
  Step account_id;
  Step account_email;

  // From the argument object of `config_set` (null keeps everything).
  // Message errors: "config_set expects an object", "{} must be a string or
  // null", "server URL must start with https:// (got {:?})",
  // "invalid account id {:?}".
  static StoreResult<ConfigPatch> from_args(const nlohmann::json& args);

  // The stored values with the patch applied.
  Stored apply(Stored stored) const;

  bool operator==(const ConfigPatch&) const = default;
};

// The machine's host name, trimmed, without one final ".local"; "desktop"
// when that leaves nothing.
std::string default_device_name();
// The same rule over a given host name (bytes that are not UTF-8 replaced).
std::string device_name_from_host(std::string_view host);

class ConfigFile {
 public:
  explicit ConfigFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  // The configuration, with the default device name when none is stored. An
  // Io error when the file exists but cannot be read; an unreadable file's
  // content counts as empty (reported on standard error).
  StoreResult<Config> get() const;
  // Applies the patch to the stored values and rewrites the file durably.
  StoreResult<void> set(const ConfigPatch& patch);
  // The stored values (no default filled in).
  StoreResult<Stored> read() const;

 private:
  StoreResult<Stored> read_unlocked() const;

  std::filesystem::path path_;
  mutable std::mutex mutex_;
};

}  // namespace hollyvane::store
