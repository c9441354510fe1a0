// Crash safety: a child process writes and is killed with SIGKILL part-way;
// what it leaves behind must open, be sound, and hold only whole writes.
#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/sha256.hpp"
#include "hollyvane/store/file_store.hpp"
#include "hollyvane/store/store.hpp"
#include "support/raw_db.hpp"
#include "testkit/seeded_random.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

namespace stdfs = std::filesystem;
using test::RawDb;
using testkit::TempDir;

constexpr int kBatchSize = 100;

// A child process that runs `work`, which reports progress numbers through
// the pipe; the parent reads them and kills the child when it likes.
class Child {
 public:
  template <class Work>
  explicit Child(Work work) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      work([fd = fds[1]](std::int32_t n) {
        if (::write(fd, &n, sizeof n) != sizeof n) ::_exit(3);
      });
      ::_exit(0);
    }
    ::close(fds[1]);
    read_fd_ = fds[0];
  }
  ~Child() {
    kill();
    ::close(read_fd_);
  }

  // The next progress number, or -1 when the child is gone.
  std::int32_t next() {
    std::int32_t n;
    std::size_t got = 0;
    while (got < sizeof n) {
      ssize_t r = ::read(read_fd_, reinterpret_cast<char*>(&n) + got, sizeof n - got);
      if (r <= 0) return -1;
      got += static_cast<std::size_t>(r);
    }
    return n;
  }

  // SIGKILL, then collect the child; returns its wait status.
  int kill() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int read_fd_ = -1;
  int status_ = 0;
};

std::vector<Cell> batch(int n) {
  std::vector<Cell> cells;
  for (int j = 0; j < kBatchSize; ++j) {
    cells.push_back({"task", "b" + std::to_string(n) + "-" + std::to_string(j), "title",
                     std::string(200, static_cast<char>('a' + n % 26)), "h" + std::to_string(n),
                     true});
  }
  return cells;
}

TEST(Durability, KilledCellWriterLeavesOnlyWholeBatches) {
  testkit::SeededRandom rng;

  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir tmp;
    const auto path = tmp / "hollyvane.db";
    Child child([&](auto report) {
      auto store = Store::open(path);
      if (!store) ::_exit(2);
      for (int n = 0;; ++n) {
        if (!store->put_cells(batch(n))) ::_exit(2);
        report(n);
      }
    });

    // Let it commit a few batches, then kill it at a random moment.
    const int wait_for = 3 + static_cast<int>(rng() % 20);
    int reported = -1;
    while (reported < wait_for) {
      const int n = child.next();
      ASSERT_GE(n, 0) << "the writer stopped early";
      reported = n;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 5000));
    const int status = child.kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    for (int n; (n = child.next()) >= 0;)
      reported = n;  // reports still in the pipe

    RawDb raw(path);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
    auto store = Store::open(path);
    ASSERT_TRUE(store.ok()) << store.error();
    auto cells = store->all_cells();
    ASSERT_TRUE(cells.ok()) << cells.error();

    std::map<int, int> per_batch;
    for (const auto& c : cells.value()) {
      per_batch[std::stoi(c.id.substr(1, c.id.find('-') - 1))]++;
    }
    // Every reported batch is there whole; beyond them at most the one that
    // was committing when the kill came, also whole.
    const int committed = per_batch.empty() ? -1 : per_batch.rbegin()->first;
    EXPECT_GE(committed, reported);
    EXPECT_LE(committed, reported + 1);
    for (int n = 0; n <= committed; ++n)
      EXPECT_EQ(per_batch[n], kBatchSize) << "batch " << n;
  }
}

TEST(Durability, FileKilledBeforeItsLastChunkIsNeverPublished) {
  testkit::SeededRandom rng;
  constexpr std::size_t kChunk = 64 * 1024;
  const Bytes content = rng.bytes(40 * kChunk + 123);
  const std::string hash = files::hash_bytes(content);

  TempDir tmp;
  const stdfs::path dir = tmp / "files";
  Child child([&](auto report) {
    FileStore files(dir);
    std::size_t offset = 0;
    for (int n = 0; offset + kChunk < content.size(); ++n, offset += kChunk) {
      auto chunk = std::span(content).subspan(offset, kChunk);
      if (!files.write_chunk(hash, offset, content.size(), true, chunk)) ::_exit(2);
      report(n);
    }
    // Everything but the last chunk is written; wait to be killed.
    for (;;)
      ::pause();
  });
  const int wait_for = static_cast<int>(rng() % 40);
  for (int n = -1; n < wait_for;) {
    n = child.next();
    ASSERT_GE(n, 0) << "the writer stopped early";
  }
  std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
  child.kill();

  FileStore files(dir);
  EXPECT_FALSE(stdfs::exists(dir / hash));
  EXPECT_FALSE(stdfs::exists(dir / (hash + ".pending")));
  EXPECT_FALSE(files.stat(hash).value().has_value());
  EXPECT_TRUE(files.list().value().empty());

  // The sender resumes from the partial file's size and completes the file.
  const auto have = stdfs::file_size(dir / (hash + ".part"));
  ASSERT_LT(have, content.size());
  auto rest =
      files.write_chunk(hash, have, content.size(), true,
                        std::span(content).subspan(
                            have, std::min<std::size_t>(kMaxChunkSize, content.size() - have)));
  ASSERT_TRUE(rest.ok()) << rest.error();
  EXPECT_TRUE(rest->complete);
  EXPECT_EQ(files.read(hash, 0, std::nullopt).value(), content);
}

TEST(Durability, FileKilledAtAnyMomentIsWholeOrAbsent) {
  testkit::SeededRandom rng;
  constexpr std::size_t kChunk = 256 * 1024;

  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Bytes content = rng.bytes(8 * kChunk + 7);
    const std::string hash = files::hash_bytes(content);
    TempDir tmp;
    const stdfs::path dir = tmp / "files";
    Child child([&](auto report) {
      FileStore files(dir);
      report(0);
      for (std::size_t offset = 0; offset < content.size(); offset += kChunk) {
        const auto len = std::min(kChunk, content.size() - offset);
        if (!files.write_chunk(hash, offset, content.size(), false,
                               std::span(content).subspan(offset, len))) {
          ::_exit(2);
        }
      }
      for (;;)
        ::pause();
    });
    ASSERT_EQ(child.next(), 0);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    child.kill();

    // Under its final name a file is complete and verified, or not there.
    if (stdfs::exists(dir / hash)) {
      EXPECT_EQ(files::hash_file(dir / hash).value(), hash);
      EXPECT_FALSE(stdfs::exists(dir / (hash + ".part")));
    }
  }
}

}  // namespace
}  // namespace hollyvane::store
