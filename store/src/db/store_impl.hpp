// What a Store holds: the connection and its statement cache.
#pragma once

#include <filesystem>

#include "db/connection.hpp"
#include "hollyvane/store/store.hpp"

namespace hollyvane::store {

struct Store::Impl {
  static constexpr std::size_t kCacheSize = 16;

  // The cache's statements are finalized before the connection closes.
  db::Connection connection;
  db::StatementCache cache{kCacheSize};
  std::filesystem::path path;

  sqlite3* db() const { return connection.get(); }
};

}  // namespace hollyvane::store
