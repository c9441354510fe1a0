// Removal of a database file with its write-ahead-log companions.
#pragma once

#include <filesystem>

#include "hollyvane/store/error.hpp"

namespace hollyvane::store {

// Removes `db`, then `db-wal`, then `db-shm`, each only if present.
StoreResult<void> remove_db_files(const std::filesystem::path& db);

}  // namespace hollyvane::store
