// The recursive part of the one-time copy: folders, files, links and SQLite
// databases, each keeping its permission bits. copy_tree only starts the
// writes to disk; flush_tree then waits for them, every file and folder.
// Flushing each file as it was written made the disk commit them one by one,
// several times slower than `cp -a` and `sync`, before the first window.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "accounts/fault_hook.hpp"
#include "fs/durable.hpp"
#include "migrate/copy_steps.hpp"

namespace hollyvane::store::copy {

namespace stdfs = std::filesystem;

namespace {

constexpr std::string_view kSkipped = "WebKitCache";
constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};
constexpr int kBusyRetries = 100;
constexpr auto kBusyPause = std::chrono::milliseconds(50);
constexpr int kSourceBusyTimeoutMs = 5000;

StoreError io_at(const stdfs::path& path, int errno_value) {
  return fs::with_path(path, StoreError::io_errno(errno_value));
}

template <class T>
StoreResult<T> at(const stdfs::path& path, StoreResult<T> result) {
  if (!result) return Err(fs::with_path(path, std::move(result).error()));
  return result;
}

// Entry names of a folder, sorted bytewise.
StoreResult<std::vector<std::string>> sorted_names(const stdfs::path& dir) {
  DIR* raw = ::opendir(dir.c_str());
  if (!raw) return Err(io_at(dir, errno));
  std::vector<std::string> names;
  errno = 0;
  while (dirent* entry = ::readdir(raw)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(raw);
  if (error != 0) return Err(io_at(dir, error));
  std::sort(names.begin(), names.end());
  return names;
}

bool regular_file_at(const stdfs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Asks the kernel to start writing the file's data to disk now, without
// waiting: the flush that follows then finds most of it written. Only a hint;
// a file system without it is flushed all the same.
void start_writeback(int fd) {
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

// Copies every byte from one descriptor to the other: in the kernel where it
// can, else through a buffer.
StoreResult<std::uint64_t> copy_bytes(int in, int out) {
  std::uint64_t total = 0;
  for (;;) {
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n == 0) return total;
    if (n > 0) {
      total += static_cast<std::uint64_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (total == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
      break;
    return Err(StoreError::io_errno(errno));
  }
  std::vector<std::uint8_t> buffer(1 << 20);
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) return total;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err(StoreError::io_errno(errno));
    }
    HOLLYVANE_TRY(fs::write_all(out, std::span(buffer.data(), static_cast<std::size_t>(n))));
    total += static_cast<std::uint64_t>(n);
  }
}

struct Db {
  sqlite3* handle = nullptr;
  ~Db() { close(); }
  int close() {
    int rc = handle ? sqlite3_close(handle) : SQLITE_OK;
    if (rc == SQLITE_OK) handle = nullptr;
    return rc;
  }
};

std::string db_error(sqlite3* db, int rc) {
  const char* message = db ? sqlite3_errmsg(db) : nullptr;
  return std::string("database error: ") + (message ? message : sqlite3_errstr(rc));
}

// Steps 1 to 3 of copy_database: the backup, read back and flushed.
Result<void, std::string> backup(const stdfs::path& from, const stdfs::path& to) {
  Db source;
  int rc = sqlite3_open_v2(from.c_str(), &source.handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return Err(db_error(source.handle, rc));
  sqlite3_busy_timeout(source.handle, kSourceBusyTimeoutMs);
  Db target;
  rc = sqlite3_open_v2(
      to.c_str(), &target.handle,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return Err(db_error(target.handle, rc));
  // The copy is new and in a folder nobody uses until it is whole and
  // flushed (flush_tree), so SQLite's own flushes only make it wait.
  rc = sqlite3_exec(target.handle, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Err(db_error(target.handle, rc));

  sqlite3_backup* run = sqlite3_backup_init(target.handle, "main", source.handle, "main");
  if (!run) return Err(db_error(target.handle, sqlite3_errcode(target.handle)));

  int retries = 0;
  for (;;) {
    rc = sqlite3_backup_step(run, -1);
    if (rc == SQLITE_DONE) break;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      // The first step waited out the busy timeout; left on, it would wait
      // 5 s inside every retry too, more than 8 minutes in all before the
      // first window for one locked database. The retries bound it instead.
      if (retries == 0) sqlite3_busy_timeout(source.handle, 0);
      if (retries++ == kBusyRetries) {
        sqlite3_backup_finish(run);
        return Err(std::string("the database stayed locked"));
      }
      std::this_thread::sleep_for(kBusyPause);
      continue;
    }
    sqlite3_backup_finish(run);
    return Err(db_error(target.handle, rc));
  }
  rc = sqlite3_backup_finish(run);
  if (rc != SQLITE_OK) return Err(db_error(target.handle, rc));
  source.close();

  char* message = nullptr;
  rc =
      sqlite3_exec(target.handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = std::string("database error: ") + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return Err(text);
  }
  rc = target.close();
  if (rc != SQLITE_OK) return Err(db_error(target.handle, rc));

  auto fd = fs::open_file(to, O_RDONLY);
  if (!fd) return Err(fs::with_path(to, std::move(fd).error()).text());
  start_writeback(fd->get());
  return {};
}

StoreResult<std::uint64_t> size_of(const stdfs::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Err(io_at(path, errno));
  return static_cast<std::uint64_t>(st.st_size);
}

// A "-wal", "-shm" or "-journal" file whose database travels with it.
bool is_companion(const stdfs::path& dir, const std::string& name) {
  for (std::string_view suffix : kCompanions) {
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
      const stdfs::path base = dir / name.substr(0, name.size() - suffix.size());
      if (regular_file_at(base)) {
        auto database = is_database(base);
        if (database && *database) return true;
      }
    }
  }
  return false;
}

}  // namespace

StoreResult<bool> is_database(const stdfs::path& path) {
  if (fs::has_metadata(fs::sibling(path, "-wal")) ||
      fs::has_metadata(fs::sibling(path, "-journal")))
    return true;
  HOLLYVANE_TRY_ASSIGN(fs::Fd fd, at(path, fs::open_file(path, O_RDONLY)));
  static constexpr char kHeader[16] = "SQLite format 3";  // with its zero byte
  char head[16];
  std::size_t got = 0;
  while (got < sizeof head) {
    ssize_t n = ::read(fd.get(), head + got, sizeof head - got);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err(io_at(path, errno));
    }
    got += static_cast<std::size_t>(n);
  }
  return std::memcmp(head, kHeader, sizeof head) == 0;
}

StoreResult<void> copy_permissions(const stdfs::path& from, const stdfs::path& to) {
  struct stat st;
  if (::stat(from.c_str(), &st) != 0) return Err(io_at(from, errno));
  if (::chmod(to.c_str(), st.st_mode & 07777) != 0) return Err(io_at(to, errno));
  return {};
}

namespace {

enum class Flush { Now, Later };

StoreResult<std::uint64_t> copy_file_then(const stdfs::path& from, const stdfs::path& to,
                                          Flush flush) {
  HOLLYVANE_TRY_ASSIGN(fs::Fd in, at(from, fs::open_file(from, O_RDONLY)));
  HOLLYVANE_TRY_ASSIGN(fs::Fd out, at(to, fs::open_file(to, O_WRONLY | O_CREAT | O_EXCL, 0600)));
  HOLLYVANE_TRY_ASSIGN(std::uint64_t bytes, at(to, copy_bytes(in.get(), out.get())));
  struct stat st;
  if (::fstat(in.get(), &st) != 0) return Err(io_at(from, errno));
  if (::fchmod(out.get(), st.st_mode & 07777) != 0) return Err(io_at(to, errno));
  if (flush == Flush::Now) {
    HOLLYVANE_TRY(at(to, fs::sync_data(out.get())));
  } else {
    start_writeback(out.get());
  }
  HOLLYVANE_TRY(at(to, out.close()));
  HOLLYVANE_TRY(at(from, in.close()));
  return bytes;
}

}  // namespace

StoreResult<std::uint64_t> copy_file(const stdfs::path& from, const stdfs::path& to) {
  return copy_file_then(from, to, Flush::Now);
}

StoreResult<void> copy_database(const stdfs::path& from, const stdfs::path& to, CopyStats& stats) {
  auto backed_up = backup(from, to);
  if (backed_up) {
    HOLLYVANE_TRY(copy_permissions(from, to));
    HOLLYVANE_TRY_ASSIGN(std::uint64_t size, size_of(to));
    stats.databases += 1;
    stats.bytes += size;
    return {};
  }
  std::fprintf(stderr,
               "hollyvane: %s isn't readable as a database (%s); copying its files as they are\n",
               from.c_str(), backed_up.error().c_str());
  for (std::string_view suffix : {"", "-wal", "-shm", "-journal"}) {
    (void)fs::remove_if_exists(fs::sibling(to, suffix));
  }
  HOLLYVANE_TRY_ASSIGN(std::uint64_t size, copy::copy_file(from, to));
  stats.files += 1;
  stats.bytes += size;
  // The shared-memory index is rebuilt by whoever opens the copy.
  for (std::string_view suffix : {"-wal", "-journal"}) {
    const stdfs::path companion = fs::sibling(from, suffix);
    if (!regular_file_at(companion)) continue;
    HOLLYVANE_TRY_ASSIGN(std::uint64_t more, copy::copy_file(companion, fs::sibling(to, suffix)));
    stats.files += 1;
    stats.bytes += more;
  }
  return {};
}

StoreResult<void> copy_tree(const stdfs::path& from, const stdfs::path& to, CopyStats& stats) {
  HOLLYVANE_TRY_ASSIGN(std::vector<std::string> names, sorted_names(from));
  const bool has_current_db = std::binary_search(names.begin(), names.end(), "hollyvane.db");
  for (const std::string& name : names) {
    if (name == kSkipped) continue;
    const stdfs::path source = from / name;
    const stdfs::path target = to / name;
    if (int fault = testing::fault_for(testing::FsStep::CopyEntry, source, target)) {
      return Err(io_at(source, fault));
    }
    struct stat st;
    if (::lstat(source.c_str(), &st) != 0) return Err(io_at(source, errno));

    if (S_ISLNK(st.st_mode)) {
      std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
      ssize_t n = ::readlink(source.c_str(), link.data(), link.size());
      if (n < 0) return Err(io_at(source, errno));
      if (static_cast<std::size_t>(n) == link.size()) return Err(io_at(source, ENAMETOOLONG));
      std::string destination(link.data(), static_cast<std::size_t>(n));
      if (::symlink(destination.c_str(), target.c_str()) != 0) return Err(io_at(target, errno));
      stats.files += 1;
    } else if (S_ISDIR(st.st_mode)) {
      if (::mkdir(target.c_str(), 0700) != 0) return Err(io_at(target, errno));
      HOLLYVANE_TRY(copy_tree(source, target, stats));
      HOLLYVANE_TRY(copy_permissions(source, target));
    } else if (S_ISREG(st.st_mode)) {
      if (is_companion(from, name)) continue;
      HOLLYVANE_TRY_ASSIGN(bool database, is_database(source));
      if (database) {
        const bool renamed = name == "plosk.db" && !has_current_db;
        HOLLYVANE_TRY(copy_database(source, renamed ? to / "hollyvane.db" : target, stats));
      } else {
        HOLLYVANE_TRY_ASSIGN(std::uint64_t size, copy_file_then(source, target, Flush::Later));
        stats.files += 1;
        stats.bytes += size;
      }
    } else {
      std::fprintf(stderr, "hollyvane: not copying %s (not a file or folder)\n", source.c_str());
    }
  }
  return {};
}

namespace {

constexpr unsigned kFlushThreads = 16;

// Every file and folder under `dir`, each folder after what it holds.
StoreResult<void> list_flushable(const stdfs::path& dir, std::vector<stdfs::path>& out) {
  HOLLYVANE_TRY_ASSIGN(std::vector<std::string> names, sorted_names(dir));
  for (const std::string& name : names) {
    const stdfs::path path = dir / name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return Err(io_at(path, errno));
    if (S_ISDIR(st.st_mode)) {
      HOLLYVANE_TRY(list_flushable(path, out));
    } else if (S_ISREG(st.st_mode)) {
      out.push_back(path);
    }
    // A link is part of its folder.
  }
  out.push_back(dir);
  return {};
}

StoreResult<void> flush_one(const stdfs::path& path) {
  HOLLYVANE_TRY_ASSIGN(fs::Fd fd, at(path, fs::open_file(path, O_RDONLY)));
  HOLLYVANE_TRY(at(path, fs::sync_data(fd.get())));
  return at(path, fd.close());
}

}  // namespace

StoreResult<void> flush_tree(const stdfs::path& dir) {
  std::vector<stdfs::path> paths;
  HOLLYVANE_TRY(list_flushable(dir, paths));
  // One flush of the whole file system first, so the disk commits all the
  // copies at once; the flushes of each file below are what count. Those run
  // on a few threads, so the disk serves them together rather than one
  // commit after another (thousands of files otherwise take seconds).
  if (auto fd = fs::open_file(dir, O_RDONLY | O_DIRECTORY)) ::syncfs(fd->get());
  std::vector<std::optional<StoreError>> errors(paths.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) {
      if (auto flushed = flush_one(paths[i]); !flushed) errors[i] = std::move(flushed).error();
    }
  };
  {
    std::vector<std::jthread> helpers;
    try {
      for (unsigned i = 1; i < kFlushThreads && i < paths.size(); ++i)
        helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer helpers; this thread flushes too.
    }
    work();
  }
  for (auto& error : errors) {
    if (error) return Err(std::move(*error));
  }
  return {};
}

}  // namespace hollyvane::store::copy
