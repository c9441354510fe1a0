// Reading and durably rewriting the configuration file.
#include "hollyvane/store/config_file.hpp"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs/durable.hpp"
#include "hollyvane/store/wire.hpp"
#include "wire/json_text.hpp"

namespace hollyvane::store {

namespace {

using nlohmann::json;

// The order is shared with the array in `field`: entry i here names entry i there, so both must
// change together, along with the loops that count to 5. It is also the order of the keys in the
// written file.
constexpr const char* kKeys[] = {"serverUrl", "token", "deviceName", "accountId", "accountEmail"};

// `index` must be 0 to 4. The pointer leads into `stored` and is good only as long as that object
// is.
std::optional<std::string>* field(Stored& stored, int index) {
  std::optional<std::string>* fields[] = {&stored.server_url, &stored.token, &stored.device_name,
                                          &stored.account_id, &stored.account_email};
  return fields[index];
}

// A file that does not exist is a success with `missing` set, which keeps it apart from an empty
// file, whose text goes on to the parser.
StoreResult<std::string> read_whole(const std::filesystem::path& path, bool& missing) {
  missing = false;
  int raw;
  do {
    raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) {
    if (errno == ENOENT) {
      missing = true;
      return std::string();
    }
    return Err(StoreError::io_errno(errno));
  }
  fs::Fd fd(raw);
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err(StoreError::io_errno(errno));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace

StoreResult<Stored> read_stored(std::string_view text) {
  HOLLYVANE_TRY_ASSIGN(auto value, parse_json(text));
  if (!value.is_object()) return Err(json_text::invalid_type(value, "an object"));
  Stored stored;
  for (int i = 0; i < 5; ++i) {
    auto it = value.find(kKeys[i]);
    // An absent key and a null both leave the field unset, and keys outside kKeys are ignored.
    // Thus {"token": null, "x": 1} reads as nothing set and would be written back as an empty
    // object.
    if (it == value.end() || it->is_null()) continue;
    if (!it->is_string()) {
      return Err(json_text::field_error(kKeys[i], json_text::invalid_type(*it, "a string")));
    }
    *field(stored, i) = it->get<std::string>();
  }
  return stored;
}

std::string write_stored(const Stored& stored) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // `field` needs a mutable object, hence the copy.
  Stored copy = stored;
  for (int i = 0; i < 5; ++i) {
    if (const auto& value = *field(copy, i)) out[kKeys[i]] = *value;
  }
  // With the default handler, dump throws on a string that is not valid UTF-8; `replace` writes
  // U+FFFD in its place.
  return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

ConfigFile::ConfigFile(std::filesystem::path path) : path_(std::move(path)) {}

// Takes no lock itself: read, get and set hold mutex_ when they call it. Text that does not parse
// gives an empty Stored, as a missing file does; only a failure to open or read is returned as an
// error.
StoreResult<Stored> ConfigFile::read_unlocked() const {
  bool missing = false;
  HOLLYVANE_TRY_ASSIGN(auto text, read_whole(path_, missing));
  if (missing) return Stored{};
  auto stored = read_stored(text);
  if (!stored) {
    // The reader's message names types and positions, never a value, so the
    // token cannot leak into the log.
    std::fprintf(stderr, "hollyvane: ignoring unreadable %s: %s\n", path_.c_str(),
                 stored.error().detail().c_str());
    return Stored{};
  }
  return stored;
}

StoreResult<Stored> ConfigFile::read() const {
  std::lock_guard lock(mutex_);
  return read_unlocked();
}

StoreResult<Config> ConfigFile::get() const {
  std::lock_guard lock(mutex_);
  HOLLYVANE_TRY_ASSIGN(auto stored, read_unlocked());
  Config config;
  config.server_url = std::move(stored.server_url);
  config.token = std::move(stored.token);
  // The default is worked out on every call and not written back, so it follows the host name
  // until a name is set.
  config.device_name = stored.device_name ? std::move(*stored.device_name) : default_device_name();
  config.account_id = std::move(stored.account_id);
  config.account_email = std::move(stored.account_email);
  return config;
}

StoreResult<void> ConfigFile::set(const ConfigPatch& patch) {
  // Held from the read to the rename, so two threads that set different keys through this object
  // cannot undo each other's change.
  std::lock_guard lock(mutex_);
  HOLLYVANE_TRY_ASSIGN(auto stored, read_unlocked());
  const std::string text = write_stored(patch.apply(std::move(stored)));

  std::filesystem::path tmp = path_;
  // config.json becomes config.json.tmp in the same directory, which keeps the rename within one
  // file system and lets it replace the old file in one step.
  tmp.replace_extension("json.tmp");
  {
    HOLLYVANE_TRY_ASSIGN(fs::Fd fd, fs::open_file(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0600));
    // The file may have existed with wider bits.
    if (::fchmod(fd.get(), 0600) != 0) return Err(StoreError::io_errno(errno));
    HOLLYVANE_TRY(fs::write_all(fd.get(), text));
    // The contents must reach the disk before the rename; otherwise a crash could leave the final
    // name on an empty or partial file.
    HOLLYVANE_TRY(fs::sync_data(fd.get()));
    HOLLYVANE_TRY(fd.close());
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) return Err(StoreError::io_errno(errno));
  std::filesystem::path dir = path_.parent_path();
  // A bare file name has no parent path; its directory is the current one. Should the flush of the
  // directory fail, the caller gets an error although the new file is already in place.
  if (dir.empty()) dir = ".";
  return fs::sync_dir(dir);
}

}  // namespace hollyvane::store
