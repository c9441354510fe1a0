// Adopting the account-less store into an account: move its files under the
// account, verify the move, and put everything back on any failure before the
// moves are flushed. A marker at the root, written before the first move and
// removed after the last, lets the next start finish a move a crash cut short.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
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

// What the marker says: the account, and the name the database had at the root.
struct Marker {
  std::string account_id;
  std::string db_name;
};

stdfs::path marker_path(const stdfs::path& root) {
  return root / kAdoptionMarkerName;
}

// The moves of an adoption, in their order: the database and its companions
// (under the current name in their new place), then the attachments.
std::vector<Move> adoption_moves(const stdfs::path& root, std::string_view db_name,
                                 const stdfs::path& account_dir) {
  const stdfs::path from_db = root / db_name;
  const stdfs::path to_db = account_dir / kDatabaseName;
  return {Move{from_db, to_db}, Move{fs::sibling(from_db, "-wal"), fs::sibling(to_db, "-wal")},
          Move{fs::sibling(from_db, "-shm"), fs::sibling(to_db, "-shm")},
          Move{root / "files", account_dir / "files"}};
}

// Writes the marker whole or not at all: beside its name first, flushed, then
// renamed into place and the root flushed, all before anything moves.
StoreResult<void> write_marker(const stdfs::path& root, const Marker& marker) {
  const stdfs::path path = marker_path(root);
  if (int fault = testing::fault_for(FsStep::WriteMarker, path, path)) {
    return Err(StoreError::io_errno(fault));
  }
  const stdfs::path temp = fs::sibling(path, ".tmp");
  {
    HOLLYVANE_TRY_ASSIGN(auto fd,
                         fs::open_file(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    HOLLYVANE_TRY(fs::write_all(fd.get(), marker.account_id + "\n" + marker.db_name + "\n"));
    HOLLYVANE_TRY(fs::sync_data(fd.get()));
    HOLLYVANE_TRY(fd.close());
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) return Err(StoreError::io_errno(errno));
  return fs::sync_dir(root);
}

// The marker of an adoption under way, or none. A marker that does not read
// was never renamed into place whole, so nothing had moved yet.
std::optional<Marker> read_marker(const stdfs::path& root) {
  std::ifstream in(marker_path(root), std::ios::binary);
  if (!in) return std::nullopt;
  Marker marker;
  std::getline(in, marker.account_id);
  std::getline(in, marker.db_name);
  if (!check_account_id(marker.account_id) ||
      (marker.db_name != kDatabaseName && marker.db_name != kFormerDatabaseName)) {
    return std::nullopt;
  }
  return marker;
}

StoreResult<void> remove_marker(const stdfs::path& root) {
  const stdfs::path path = marker_path(root);
  if (int fault = testing::fault_for(FsStep::RemoveMarker, path, path)) {
    return Err(StoreError::io_errno(fault));
  }
  HOLLYVANE_TRY(fs::remove_if_exists(path));
  return fs::sync_dir(root);
}

// A marker that could not go is reported; the next start removes it, having
// nothing left to move.
void drop_marker(const stdfs::path& root) {
  if (auto removed = remove_marker(root); !removed) {
    std::fprintf(stderr, "hollyvane: could not remove %s: %s\n", marker_path(root).c_str(),
                 removed.error().text().c_str());
  }
}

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

// Moves every entry of `from` that `to` lacks into `to`, then removes `from`.
// An entry `to` has already is the same file (files are named by their
// content) or the account's newer copy, so the one left behind goes.
StoreResult<void> merge_files(const stdfs::path& from, const stdfs::path& to) {
  std::error_code ec;
  for (stdfs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const stdfs::path target = to / it->path().filename();
    if (fs::has_metadata(target)) continue;
    if (int err = rename_step(FsStep::Rename, it->path(), target)) {
      return Err(StoreError::io_errno(err));
    }
  }
  if (ec) return Err(StoreError::io(ec));
  HOLLYVANE_TRY(fs::sync_dir(to));
  stdfs::remove_all(from, ec);
  if (ec) return Err(StoreError::io(ec));
  return {};
}

}  // namespace

StoreResult<Store> DataDir::adopt_legacy(std::string_view account_id) const {
  HOLLYVANE_TRY_ASSIGN(auto location, Location::account(account_id));
  // An adoption a crash cut short goes first: it is what the root holds.
  if (fs::has_metadata(marker_path(root_))) HOLLYVANE_TRY(resume_adoption());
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
  const Marker marker{std::string(account_id), legacy_db.filename().string()};
  const stdfs::path target_db = account_dir / kDatabaseName;
  std::vector<Move> moves;
  for (const Move& move : adoption_moves(root_, marker.db_name, account_dir)) {
    if (fs::has_metadata(move.from)) moves.push_back(move);
  }

  HOLLYVANE_TRY(write_marker(root_, marker));
  std::vector<Move> moved;
  for (const Move& move : moves) {
    if (int err = rename_step(FsStep::Rename, move.from, move.to)) {
      undo(moved);
      drop_marker(root_);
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
  drop_marker(root_);
  return verified;
}

StoreResult<std::optional<std::string>> DataDir::resume_adoption() const {
  const stdfs::path path = marker_path(root_);
  // A marker still beside its name was cut off while written: nothing moved.
  if (const stdfs::path temp = fs::sibling(path, ".tmp"); fs::has_metadata(temp)) {
    HOLLYVANE_TRY(fs::remove_if_exists(temp));
  }
  if (!fs::has_metadata(path)) return std::optional<std::string>();
  const std::optional<Marker> marker = read_marker(root_);
  if (!marker) {
    HOLLYVANE_TRY(remove_marker(root_));
    return std::optional<std::string>();
  }
  HOLLYVANE_TRY_ASSIGN(auto location, Location::account(marker->account_id));
  const stdfs::path account_dir = dir(location);
  HOLLYVANE_TRY(private_dir(root_ / "accounts"));
  HOLLYVANE_TRY(private_dir(account_dir));

  for (const Move& move : adoption_moves(root_, marker->db_name, account_dir)) {
    if (!fs::has_metadata(move.from)) continue;  // moved before the crash
    if (fs::has_metadata(move.to)) {
      // Only the attachments can meet something in their place; a database
      // there is not this adoption's, and nothing is moved over it.
      if (move.from.filename() != "files") {
        return Err(StoreError::message(
            fmt::format("could not finish moving the local data into account {}: {} exists",
                        marker->account_id, move.to.string())));
      }
      HOLLYVANE_TRY(merge_files(move.from, move.to));
      continue;
    }
    if (int err = rename_step(FsStep::Rename, move.from, move.to)) {
      return Err(StoreError::io_errno(err));
    }
  }
  HOLLYVANE_TRY(sync_dir_step(root_));
  HOLLYVANE_TRY(sync_dir_step(account_dir));
  HOLLYVANE_TRY(remove_marker(root_));
  return std::optional<std::string>(marker->account_id);
}

}  // namespace hollyvane::store
