// Adopting the account-less store into an account: move its files under the
// account, verify the move, and put everything back on any failure before the
// moves are flushed.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include <fmt/format.h>

#include "accounts/db_files.hpp"
#include "accounts/fault_hook.hpp"
#include "fs/durable.hpp"
#include "hollyvane/store/data_dir.hpp"

namespace hollyvane::store {

namespace {

namespace stdfs = std::filesystem;
using testing::FsStep;

struct Move {
  stdfs::path from;
  stdfs::path to;
};

// rename(2), or the failure a test asked for.
int rename_step(FsStep step, const stdfs::path& from, const stdfs::path& to) {
  if (int fault = testing::fault_for(step, from, to)) return fault;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

StoreResult<void> sync_dir_step(const stdfs::path& dir) {
  if (int fault = testing::fault_for(FsStep::SyncDir, dir, dir)) {
    return Err(StoreError::io_errno(fault));
  }
  return fs::sync_dir(dir);
}

// Puts moved items back, last one first. Never fails: an item that cannot
// go back is reported and the rest still are.
void undo(const std::vector<Move>& moved) {
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    if (int err = rename_step(FsStep::RenameBack, it->to, it->from)) {
      std::fprintf(stderr, "hollyvane: could not move %s back to %s: %s\n", it->to.c_str(),
                   it->from.c_str(), std::strerror(err));
    }
  }
}

// What verification compares before and after the move.
struct Snapshot {
  Counts counts;
  std::optional<nlohmann::json> epoch;
};

StoreResult<Snapshot> snapshot(Store& store) {
  Snapshot s;
  HOLLYVANE_TRY_ASSIGN(s.counts, store.counts());
  HOLLYVANE_TRY_ASSIGN(s.epoch, store.get_meta("epoch"));
  return s;
}

StoreResult<bool> has_rows(const stdfs::path& db) {
  HOLLYVANE_TRY_ASSIGN(auto store, Store::open(db));
  HOLLYVANE_TRY_ASSIGN(auto counts, store.counts());
  return counts.cells != 0 || counts.doc_meta != 0 || counts.doc_state != 0;
}

StoreError already_has_data() {
  return StoreError::message("this account already has local data");
}

}  // namespace

StoreResult<Store> DataDir::adopt_legacy(std::string_view account_id) const {
  HOLLYVANE_TRY_ASSIGN(auto location, Location::account(account_id));
  const stdfs::path legacy_db = db_in(root_);
  if (!fs::is_regular(legacy_db)) return Err(StoreError::not_found("no legacy data"));

  Snapshot original;
  {
    HOLLYVANE_TRY_ASSIGN(auto legacy, Store::open(legacy_db));
    HOLLYVANE_TRY(legacy.checkpoint_and_verify());
    HOLLYVANE_TRY_ASSIGN(original, snapshot(legacy));
  }

  const stdfs::path account_dir = dir(location);
  HOLLYVANE_TRY(private_dir(root_ / "accounts"));
  HOLLYVANE_TRY(private_dir(account_dir));

  // The account must hold nothing yet; an empty database left by an earlier
  // open makes way for the adopted one.
  const stdfs::path account_db = db_in(account_dir);
  if (fs::has_metadata(account_db)) {
    HOLLYVANE_TRY_ASSIGN(bool rows, has_rows(account_db));
    if (rows) return Err(already_has_data());
    HOLLYVANE_TRY(remove_db_files(account_db));
  }
  const stdfs::path account_files = account_dir / "files";
  if (fs::has_metadata(account_files)) {
    std::error_code ec;
    const bool empty = stdfs::is_empty(account_files, ec);
    if (ec) return Err(StoreError::io(ec));
    if (!empty) return Err(already_has_data());
    stdfs::remove(account_files, ec);
    if (ec) return Err(StoreError::io(ec));
  }

  // A database under the former name takes the current name in its new place.
  const stdfs::path target_db = account_dir / kDatabaseName;
  std::vector<Move> moves;
  for (const auto& [from, to] :
       {Move{legacy_db, target_db},
        Move{fs::sibling(legacy_db, "-wal"), fs::sibling(target_db, "-wal")},
        Move{fs::sibling(legacy_db, "-shm"), fs::sibling(target_db, "-shm")},
        Move{root_ / "files", account_files}}) {
    if (fs::has_metadata(from)) moves.push_back({from, to});
  }

  std::vector<Move> moved;
  for (const Move& move : moves) {
    if (int err = rename_step(FsStep::Rename, move.from, move.to)) {
      undo(moved);
      return Err(StoreError::io_errno(err));
    }
    moved.push_back(move);
  }

  // From here on the data stay in the account even if a flush fails.
  HOLLYVANE_TRY(sync_dir_step(root_));
  HOLLYVANE_TRY(sync_dir_step(account_dir));

  auto verified = [&]() -> StoreResult<Store> {
    if (int fault = testing::fault_for(FsStep::VerifyOpen, target_db, target_db)) {
      return Err(StoreError::io_errno(fault));
    }
    HOLLYVANE_TRY_ASSIGN(auto store, Store::open(target_db));
    HOLLYVANE_TRY_ASSIGN(auto copy, snapshot(store));
    if (copy.counts != original.counts || copy.epoch != original.epoch) {
      return Err(StoreError::message(fmt::format(
          "the moved local database doesn't match the original ({} vs {}); nothing was changed",
          to_string(copy.counts), to_string(original.counts))));
    }
    return store;
  }();
  // On failure the moved store is closed by now, so its files can go back.
  if (!verified) undo(moved);
  return verified;
}

}  // namespace hollyvane::store
