// Opening a replica: the connection flags and settings, and the schema
// version check that runs on every open.
#include <fmt/format.h>

#include "db/sql.hpp"
#include "db/store_impl.hpp"

namespace hollyvane::store {

namespace {

bool is_wal(std::string_view mode) {
  if (mode.size() != 3) return false;
  const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  return lower(mode[0]) == 'w' && lower(mode[1]) == 'a' && lower(mode[2]) == 'l';
}

}  // namespace

Store::Store(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

const std::filesystem::path& Store::path() const {
  return impl_->path;
}

StoreResult<Store> Store::open(const std::filesystem::path& path) {
  const std::string& name = path.native();
  if (name.find('\0') != std::string::npos) {
    return Err(StoreError::database(
        fmt::format("file name contains a NUL byte at position {}", name.find('\0'))));
  }

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  sqlite3* raw = nullptr;
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  // Owned at once: every early return below closes the connection.
  impl->connection.reset(raw);
  if (rc != SQLITE_OK) {
    if (!raw) return Err(StoreError::database(sqlite3_errstr(rc)));
    return Err(db::error_of(raw, rc));
  }
  sqlite3* db = impl->db();

  rc = sqlite3_busy_timeout(db, 5000);
  if (rc != SQLITE_OK) return Err(db::error_of(db, rc));

  HOLLYVANE_TRY_ASSIGN(auto mode, db::query_text(db, sql::kJournalModeWal));
  if (!is_wal(mode)) {
    return Err(StoreError::message(fmt::format("could not enable WAL mode (got {})", mode)));
  }
  HOLLYVANE_TRY(db::exec(db, sql::kSynchronousFull));

  Store store(std::move(impl));
  HOLLYVANE_TRY(store.migrate());
  return store;
}

StoreResult<void> Store::migrate() {
  sqlite3* db = impl_->db();
  HOLLYVANE_TRY_ASSIGN(auto version, db::query_int(db, sql::kUserVersion));
  // user_version is a signed 32-bit number.
  const auto found = static_cast<std::int32_t>(version);
  if (found > kSchemaVersion) {
    return Err(StoreError::message(
        fmt::format("local database has schema version {}, newer than this app supports ({}); "
                    "update Hollyvane",
                    found, kSchemaVersion)));
  }
  if (found == kSchemaVersion) return {};
  return db::immediate(db, [&]() -> StoreResult<void> {
    HOLLYVANE_TRY(db::exec(db, sql::kSchema));
    return db::exec(db, sql::kSetUserVersion);
  });
}

}  // namespace hollyvane::store
