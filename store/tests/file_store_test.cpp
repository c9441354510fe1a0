// The attachment file store: chunked, hash-verified writes and the reads,
// lists and markers around them.
#include "hollyvane/store/file_store.hpp"

#include <chrono>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "files/sha256.hpp"
#include "fs/durable.hpp"
#include "testkit/seeded_random.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

namespace stdfs = std::filesystem;
using testkit::TempDir;

Bytes bytes_of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
std::string hash_of(std::string_view text) {
  return files::hash_bytes(bytes_of(text));
}

// Each test gets its own temporary directory with the store rooted in "files" below it.
// Constructing the store does not create that directory; several tests rely on it being absent
// until the first accepted write.
class FileStoreTest : public ::testing::Test {
 protected:
  stdfs::path dir() const { return tmp_ / "files"; }
  bool has(const std::string& name) const { return stdfs::exists(dir() / name); }

  // Must stay declared before files_: members are initialised in this order, and files_ takes its
  // path from tmp_. Destruction runs the other way, so the directory outlives the store.
  TempDir tmp_;
  FileStore files_{tmp_ / "files"};
};

// Known digests, in memory and from a file longer than one read buffer, so a
// wrong digest can't hide behind the same one on both sides of a check.
TEST(Sha256, KnownDigests) {
  struct Case {
    std::string content;
    std::string digest;
  };
  // SHA-256 works on 64-byte blocks and appends at least 9 bytes of padding. The 56-byte string
  // therefore spills into a second block (56 + 9 = 65), and the million bytes fill exactly 15625
  // blocks, so their padding needs a block of its own.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.size());
    EXPECT_EQ(files::hash_bytes(bytes_of(c.content)), c.digest);
    testkit::write_file(tmp / "file", c.content);
    EXPECT_EQ(files::hash_file(tmp / "file").value(), c.digest);
  }
  // Across read buffers: the file's digest is the bytes' digest.
  const Bytes content = testkit::seeded_bytes(2 * files::kHashBufferSize + 12345, 31);
  testkit::write_file(tmp / "long", std::string(content.begin(), content.end()));
  EXPECT_EQ(files::hash_file(tmp / "long").value(), files::hash_bytes(content));
  // A file that can't be opened must be an Io error, not the digest of empty content.
  EXPECT_EQ(files::hash_file(tmp / "missing").error().kind(), StoreError::Kind::Io);
}

TEST_F(FileStoreTest, ChunkedWriteCompletesVerifiedAndPending) {
  const std::string content = "hello, attachment world";
  const std::string hash = hash_of(content);
  const Bytes all = bytes_of(content);
  // Takes the half-open range [from, to), so chunk(0, 10) and chunk(10, 20) meet without overlap.
  // The content is 23 bytes long, which leaves 3 for the last chunk.
  const auto chunk = [&](std::size_t from, std::size_t to) {
    return std::span<const std::uint8_t>(all).subspan(from, to - from);
  };

  auto first = files_.write_chunk(hash, 0, all.size(), true, chunk(0, 10));
  ASSERT_TRUE(first.ok()) << first.error();
  // PutProgress holds the bytes received so far over all chunks, not the size of this chunk, and
  // then whether the file is complete.
  EXPECT_EQ(first.value(), (PutProgress{10, false}));
  EXPECT_TRUE(has(hash + ".part"));
  EXPECT_FALSE(has(hash));

  ASSERT_EQ(files_.write_chunk(hash, 10, all.size(), true, chunk(10, 20)).value(),
            (PutProgress{20, false}));
  auto last = files_.write_chunk(hash, 20, all.size(), true, chunk(20, all.size()));
  ASSERT_TRUE(last.ok()) << last.error();
  EXPECT_EQ(last.value(), (PutProgress{all.size(), true}));

  // Completion swaps the partial name for the bare hash. The marker appears because the chunks
  // were sent with the pending flag set.
  EXPECT_FALSE(has(hash + ".part"));
  EXPECT_TRUE(has(hash + ".pending"));
  EXPECT_EQ(testkit::read_file(dir() / hash), content);
  EXPECT_EQ(files_.stat(hash).value(), (FileInfo{hash, all.size(), true}));

  // Files and markers take 0666 less the creation mask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The mask can only be read by setting it, so it is set to 0 above and put back at once. With a
  // mask of 022, for example, both files must have mode 0644.
  EXPECT_EQ(testkit::mode_of(dir() / hash), 0666u & ~mask);
  EXPECT_EQ(testkit::mode_of(dir() / (hash + ".pending")), 0666u & ~mask);
}

TEST_F(FileStoreTest, LargeFileInTheSendersChunkSize) {
  // The page sends 8 MiB chunks; 20 MiB takes two full ones and a short one.
  constexpr std::size_t kChunk = 8 * 1024 * 1024;
  Bytes content(20 * 1024 * 1024);
  // The i / 4096 term makes neighbouring 4 KiB blocks differ: byte 0 is 0, while byte 4096 is 1.
  // Without it the pattern would repeat every 256 bytes, and a block written one place off would
  // go unnoticed.
  for (std::size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
  const std::string hash = files::hash_bytes(content);
  for (std::size_t offset = 0; offset < content.size(); offset += kChunk) {
    // The lengths come out as 8, 8 and 4 MiB at offsets 0, 8 and 16 MiB, so only the third chunk
    // reaches the total and may report completion.
    const auto len = std::min(kChunk, content.size() - offset);
    auto put = files_.write_chunk(hash, offset, content.size(), false,
                                  std::span<const std::uint8_t>(content).subspan(offset, len));
    ASSERT_TRUE(put.ok()) << put.error();
    EXPECT_EQ(put->received, offset + len);
    EXPECT_EQ(put->complete, offset + len == content.size());
  }
  // Reads across the seam between the first two chunks: the last two bytes of one and the first
  // two of the next.
  EXPECT_EQ(files_.read(hash, kChunk - 2, 4).value(),
            Bytes(content.begin() + kChunk - 2, content.begin() + kChunk + 2));
}

// Early writeback is only a hint to the disk: on any descriptor it neither
// fails nor changes what the file holds, and the flush after it still works.
TEST_F(FileStoreTest, EarlyWritebackIsOnlyAHint) {
  const stdfs::path path = tmp_ / "written";
  auto file = fs::open_file(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_TRUE(file.ok()) << file.error();
  ASSERT_TRUE(fs::write_all(file->get(), std::string_view("some bytes")).ok());
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  struct Case {
    const char* what;
    int fd;
    std::uint64_t offset, length;
  };
  // The file holds 10 bytes, so the second range starts far past its end. The largest 64-bit
  // offset doesn't fit the signed offsets that system calls take, a pipe has no offsets at all,
  // and -1 is never a valid descriptor.
  const Case cases[] = {
      {"the written range", file->get(), 0, 10},
      {"past the end", file->get(), 1u << 30, 4096},
      {"the whole file (length 0)", file->get(), 0, 0},
      {"an offset too large for the system", file->get(), std::numeric_limits<std::uint64_t>::max(),
       1},
      {"a pipe", pipe_ends[1], 0, 10},
      {"no descriptor", -1, 0, 10},
  };
  // No result is looked at here. That the calls did no harm is shown afterwards, by the flush, the
  // close and the unchanged content.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::start_writeback(c.fd, c.offset, c.length);
  }
  EXPECT_TRUE(fs::sync_data(file->get()).ok());
  EXPECT_TRUE(file->close().ok());
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  EXPECT_EQ(testkit::read_file(path), "some bytes");
}

TEST_F(FileStoreTest, EveryOperationChecksTheHash) {
  const std::string good = hash_of("x");
  std::string upper = good;
  // Whatever the first digit was, it becomes an upper-case one. The length stays right, so only a
  // check for lower-case hex can refuse it.
  upper[0] = 'A';
  // The other cases are one digit short, one digit long, a path that climbs out of the directory,
  // and a letter just past the hex range. The path is padded back to 64 characters (3 + 61), so a
  // length check alone would let it through.
  for (const std::string& bad : {upper, good.substr(0, 63), good + "0",
                                 std::string("../") + good.substr(3), std::string(64, 'g')}) {
    SCOPED_TRACE(bad);
    const std::string message = "invalid attachment hash \"" + bad + "\"";
    EXPECT_EQ(files_.write_chunk(bad, 0, 1, false, bytes_of("x")).error().text(), message);
    EXPECT_EQ(files_.stat(bad).error().text(), message);
    EXPECT_EQ(files_.read(bad, 0, std::nullopt).error().text(), message);
    EXPECT_EQ(files_.set_pending(bad, true).error().text(), message);
    EXPECT_EQ(files_.set_pending(bad, false).error().text(), message);
    EXPECT_EQ(files_.remove(bad).error().text(), message);
  }
  // A quote inside the name is escaped in the message, so the quoted name still has a clear end.
  EXPECT_EQ(files_.stat("a\"b").error().text(), R"(invalid attachment hash "a\"b")");
  // The hash is checked before anything touches the disk: even the refused write_chunk calls did
  // not create the directory.
  EXPECT_FALSE(stdfs::exists(dir()));
}

TEST_F(FileStoreTest, Limits) {
  const std::string hash = hash_of("whatever");
  struct Case {
    std::uint64_t offset;
    std::uint64_t total;
    std::size_t chunk;
    std::string error;  // "" when accepted
  };
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // Limits are tried at the last accepted value and one past it. In the last case max + 2 wraps
  // round to 1, which would pass a plain comparison with 100.
  const Case cases[] = {
      {0, kMaxFileSize, 0, ""},
      {0, kMaxFileSize + 1, 0, "file is larger than the 1 GiB limit (1073741825 bytes)"},
      {0, kMaxFileSize, kMaxChunkSize, ""},
      {0, kMaxFileSize, kMaxChunkSize + 1, "chunk too large (16777217 bytes, max 16777216)"},
      {0, 3, 4, "chunk at 0 runs past the file size 3"},
      {10, 12, 3, "chunk at 10 runs past the file size 12"},
      // An end past 64 bits is past the size too, not a small wrapped number.
      {max, 100, 2, "chunk at 18446744073709551615 runs past the file size 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // The cases share one hash, so their order matters. The first leaves an empty partial file and
    // the third fills it with 16 MiB. The later case at offset 10 doesn't match that partial size
    // either, yet its error must be about the file size, so the bounds are checked before the
    // offset.
    auto result = files_.write_chunk(hash, c.offset, c.total, false, Bytes(c.chunk, 'a'));
    if (c.error.empty()) {
      ASSERT_TRUE(result.ok()) << result.error();
      // The accepted cases declare the full 1 GiB, so none of them can complete.
      EXPECT_EQ(result.value(), (PutProgress{c.chunk, false}));
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().text(), c.error);
    }
  }
}

// Partial files of one location share one cap: 64 uploads that each declare
// 1 GiB cannot hold more than it between them. Their partial files stand in
// here as sparse files, which take no room.
TEST_F(FileStoreTest, PartialFilesShareACap) {
  // No write has created the directory yet, so the test makes it before placing files there.
  stdfs::create_directories(dir());
  // Pads the number to 64 hex digits, so that each name has the form of a real hash and its file
  // counts as a partial one.
  const auto other = [&](int i) { return dir() / fmt::format("{:064x}.part", i); };
  for (int i = 0; i < 64; ++i) {
    testkit::write_file(other(i), "");
    // Each file gets 32 MiB, and 64 of them come to exactly the 2 GiB cap. One more byte then
    // gives the 2147483649 in the message: the sum takes the sizes on disk plus the new chunk, not
    // the 1 GiB that the upload declares. The files are freshly written, so they are not cleared
    // away as stale.
    stdfs::resize_file(other(i), kMaxPartialBytes / 64);
  }
  const std::string hash = hash_of("one more");
  auto refused = files_.write_chunk(hash, 0, kMaxFileSize, false, Bytes(1, 'x'));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(),
            "unfinished files would take more than the 2 GiB limit (2147483649 bytes); let the "
            "others finish first");
  EXPECT_FALSE(has(hash + ".part"));
  // A file that completes at once needs no room.
  EXPECT_TRUE(files_.write_chunk(hash_of(""), 0, 0, false, {}).ok());
  // Once one of the others goes, there is room again.
  stdfs::remove(other(0));
  // The same call that was refused now succeeds, since removing one file freed 32 MiB. The refusal
  // left nothing behind that would block a retry.
  EXPECT_TRUE(files_.write_chunk(hash, 0, kMaxFileSize, false, Bytes(1, 'x')).ok());
}

// A partial file no upload has touched for a day goes when another upload
// writes; the upload's own partial file is resumed, however old.
TEST_F(FileStoreTest, PartialFilesUntouchedForADayGo) {
  const std::string mine = hash_of("0123456789");
  ASSERT_TRUE(files_.write_chunk(mine, 0, 10, false, bytes_of("01234")).ok());
  const auto now = stdfs::file_time_type::clock::now();
  // Sixty-four times 'b' or 'c' is a well-formed hash, so these pass for partial files of other
  // uploads.
  const stdfs::path stale = dir() / (std::string(64, 'b') + ".part");
  const stdfs::path recent = dir() / (std::string(64, 'c') + ".part");
  testkit::write_file(stale, "old bytes");
  testkit::write_file(recent, "newer bytes");
  // The times are set after the writes, because writing would bring them back to now. 25 and 23
  // hours lie on either side of the one-day limit.
  stdfs::last_write_time(stale, now - std::chrono::hours(25));
  stdfs::last_write_time(recent, now - std::chrono::hours(23));
  // This partial file is older than the stale one, so only the fact that the coming chunk belongs
  // to it can save it.
  stdfs::last_write_time(files_.part(mine), now - std::chrono::hours(48));

  // One call does both jobs: it resumes at byte 5 of its own partial file and clears the stale
  // file of the other upload.
  auto done = files_.write_chunk(mine, 5, 10, false, bytes_of("56789"));
  ASSERT_TRUE(done.ok()) << done.error();
  EXPECT_TRUE(done->complete);
  EXPECT_FALSE(stdfs::exists(stale));
  EXPECT_TRUE(stdfs::exists(recent));

  // And on their own, as when a location opens.
  stdfs::last_write_time(recent, now - std::chrono::hours(25));
  // The same clearing works without a write. The finished file has to stay, as only partial files
  // are subject to the age limit.
  ASSERT_TRUE(files_.remove_stale_parts().ok());
  EXPECT_FALSE(stdfs::exists(recent));
  EXPECT_TRUE(has(mine));
}

TEST_F(FileStoreTest, OffsetsMustResumeAtThePartialSize) {
  const std::string content = "0123456789";
  const std::string hash = hash_of(content);
  ASSERT_TRUE(files_.write_chunk(hash, 0, 10, false, bytes_of("0123")).ok());

  // The chunk fits the declared size (6 + 4 = 10), so only the offset is wrong. Accepting it would
  // leave bytes 4 and 5 as a hole.
  auto skip = files_.write_chunk(hash, 6, 10, false, bytes_of("6789"));
  ASSERT_FALSE(skip.ok());
  EXPECT_EQ(skip.error().text(), "offset mismatch: have 4 bytes of " + hash + ", got a chunk at 6");
  // A refused chunk must leave the partial file as it was, or the sender could not resume from the
  // size named in the error.
  EXPECT_EQ(testkit::read_file(dir() / (hash + ".part")), "0123");

  // Resuming from the partial file's size completes the file.
  ASSERT_TRUE(files_.write_chunk(hash, 4, 10, false, bytes_of("456789")).value().complete);

  // Without a partial file only offset 0 is a valid start.
  const std::string other = hash_of("other");
  // The chunk ends at 4, inside the total of 5, so again the offset alone is at fault.
  EXPECT_EQ(files_.write_chunk(other, 2, 5, false, bytes_of("he")).error().text(),
            "offset mismatch: have 0 bytes of " + other + ", got a chunk at 2");
}

TEST_F(FileStoreTest, EmptyChunkAtZeroRestarts) {
  const std::string hash = hash_of("abcdef");
  // These bytes are wrong for the hash on purpose. If any of them outlived the restart, the final
  // content would fail its hash check.
  ASSERT_TRUE(files_.write_chunk(hash, 0, 6, false, bytes_of("zzz")).ok());
  // Offset 0 starts over whatever the partial size is. With no bytes to write, that leaves an
  // empty partial file and a received count of 0, down from 3.
  ASSERT_EQ(files_.write_chunk(hash, 0, 6, false, Bytes{}).value(), (PutProgress{0, false}));
  EXPECT_EQ(testkit::read_file(dir() / (hash + ".part")), "");
  ASSERT_TRUE(files_.write_chunk(hash, 0, 6, false, bytes_of("abcdef")).value().complete);
}

TEST_F(FileStoreTest, ContentThatDoesNotMatchItsHashIsDropped) {
  const std::string hash = hash_of("expected");
  // "unexp" and "ted" join to "unexpted", which has 8 bytes just like "expected". The size is
  // right, so nothing but the hash can tell them apart.
  ASSERT_TRUE(files_.write_chunk(hash, 0, 8, true, bytes_of("unexp")).ok());
  auto last = files_.write_chunk(hash, 5, 8, true, bytes_of("ted"));
  ASSERT_FALSE(last.ok());
  EXPECT_EQ(last.error().text(), "content does not match its hash (expected " + hash + ", got " +
                                     hash_of("unexpted") + ")");
  EXPECT_FALSE(has(hash));
  // The partial file goes as well. Kept at its full size, it would leave the sender no offset from
  // which to put the content right.
  EXPECT_FALSE(has(hash + ".part"));
  EXPECT_FALSE(has(hash + ".pending"));
}

TEST_F(FileStoreTest, ExistingCompleteFileIsNeverRewritten) {
  const std::string hash = hash_of("stored");
  ASSERT_TRUE(files_.write_chunk(hash, 0, 6, false, bytes_of("stored")).ok());
  // Planted beside the finished file to show that later writes neither resume it nor clear it
  // away.
  testkit::write_file(dir() / (hash + ".part"), "left");

  // Different bytes and total: still complete with the stored size.
  ASSERT_EQ(files_.write_chunk(hash, 3, 99, false, bytes_of("other")).value(),
            (PutProgress{6, true}));
  // The offset of 3 and the total of 99 were ignored, since the finished file settles the answer.
  // No marker appears, because that chunk was not sent as pending.
  EXPECT_FALSE(has(hash + ".pending"));
  // A finished file can still gain its marker from a later chunk that is sent as pending, even one
  // without bytes.
  ASSERT_EQ(files_.write_chunk(hash, 0, 1, true, Bytes{}).value(), (PutProgress{6, true}));
  EXPECT_TRUE(has(hash + ".pending"));
  // A later non-pending chunk never removes the marker; the leftover stays.
  ASSERT_TRUE(files_.write_chunk(hash, 0, 6, false, bytes_of("stored")).ok());
  EXPECT_TRUE(has(hash + ".pending"));
  EXPECT_TRUE(has(hash + ".part"));
  EXPECT_EQ(testkit::read_file(dir() / hash), "stored");
}

TEST_F(FileStoreTest, EmptyFile) {
  const std::string hash = hash_of("");
  EXPECT_EQ(hash, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Nothing received already equals a total of nothing, so a single empty chunk publishes the
  // file. With a larger total the same chunk only starts a partial file.
  ASSERT_EQ(files_.write_chunk(hash, 0, 0, false, Bytes{}).value(), (PutProgress{0, true}));
  EXPECT_EQ(files_.stat(hash).value(), (FileInfo{hash, 0, false}));
  // The result is present but empty, unlike the absent value that read gives for a file it does
  // not have.
  EXPECT_EQ(files_.read(hash, 0, std::nullopt).value(), Bytes{});
}

TEST_F(FileStoreTest, ReadRanges) {
  const std::string hash = hash_of("0123456789");
  // A missing file is an ok result without a value, so callers must check for that before using
  // the bytes.
  EXPECT_FALSE(files_.read(hash, 0, std::nullopt).value().has_value());
  ASSERT_TRUE(files_.write_chunk(hash, 0, 10, false, bytes_of("0123456789")).ok());
  struct Case {
    std::uint64_t offset;
    std::optional<std::uint64_t> length;
    std::string expect;
  };
  // A range is cut to what the file holds: 5 bytes from offset 8 give only "89", and a start at or
  // past the end gives empty content, not an error. In the last case offset + length would wrap
  // round to 3, so the length has to be limited without trusting that sum.
  const Case cases[] = {
      {0, std::nullopt, "0123456789"},
      {3, std::nullopt, "3456789"},
      {3, 4, "3456"},
      {8, 5, "89"},
      {10, std::nullopt, ""},
      {99, 5, ""},
      {2, 0, ""},
      {4, std::numeric_limits<std::uint64_t>::max(), "456789"},
  };
  for (const auto& c : cases) {
    auto read = files_.read(hash, c.offset, c.length);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_TRUE(read.value().has_value());
    EXPECT_EQ(std::string(read.value()->begin(), read.value()->end()), c.expect) << c.offset;
  }
}

TEST_F(FileStoreTest, ListShowsOnlyCompleteFiles) {
  EXPECT_TRUE(files_.list().value().empty());  // no directory yet
  const std::string a = hash_of("a");
  const std::string b = hash_of("b");
  const std::string c = hash_of("c");
  ASSERT_TRUE(files_.write_chunk(b, 0, 1, true, bytes_of("b")).ok());
  ASSERT_TRUE(files_.write_chunk(a, 0, 1, false, bytes_of("a")).ok());
  // None of these may be listed: a hash with a partial file and a marker but no finished file, a
  // name that is no hash, and a directory.
  testkit::write_file(dir() / (c + ".part"), "c");
  testkit::write_file(dir() / (c + ".pending"), "");
  testkit::write_file(dir() / "notes.txt", "hello");
  stdfs::create_directory(dir() / "sub");

  auto list = files_.list();
  ASSERT_TRUE(list.ok()) << list.error();
  std::vector<FileInfo> expect = {{a, 1, false}, {b, 1, true}};
  // The list comes in hash order, which doesn't follow the letters that were hashed, so the
  // expected order is worked out here.
  std::sort(expect.begin(), expect.end(),
            [](const FileInfo& x, const FileInfo& y) { return x.hash < y.hash; });
  EXPECT_EQ(list.value(), expect);
}

TEST_F(FileStoreTest, MarkersDeleteAndReset) {
  const std::string hash = hash_of("m");
  // One byte of a declared two keeps the file partial. The marker is then refused, because a
  // partial file does not count as a local file.
  ASSERT_TRUE(files_.write_chunk(hash, 0, 2, false, bytes_of("m")).ok());  // partial only
  EXPECT_EQ(files_.set_pending(hash, true).error().text(), "no local file " + hash);
  EXPECT_FALSE(has(hash + ".pending"));

  // Offset 0 starts over, this time with a total of 1, so the same byte now completes the file.
  ASSERT_TRUE(files_.write_chunk(hash, 0, 1, false, bytes_of("m")).ok());
  ASSERT_TRUE(files_.set_pending(hash, true).ok());
  EXPECT_TRUE(files_.stat(hash).value()->pending);
  ASSERT_TRUE(files_.set_pending(hash, false).ok());
  // Clearing a marker that isn't there succeeds, so callers need not look first.
  ASSERT_TRUE(files_.set_pending(hash, false).ok());  // already clear
  EXPECT_FALSE(files_.stat(hash).value()->pending);

  ASSERT_TRUE(files_.set_pending(hash, true).ok());
  // With this leftover, all three names exist for the hash, and the one remove call has to clear
  // each of them.
  testkit::write_file(dir() / (hash + ".part"), "x");
  ASSERT_TRUE(files_.remove(hash).ok());
  EXPECT_FALSE(has(hash));
  EXPECT_FALSE(has(hash + ".pending"));
  EXPECT_FALSE(has(hash + ".part"));
  ASSERT_TRUE(files_.remove(hash).ok());  // nothing left: still fine

  ASSERT_TRUE(files_.write_chunk(hash, 0, 1, false, bytes_of("m")).ok());
  // Reset removes the directory itself along with its files. The second call finds no directory
  // and must succeed all the same.
  ASSERT_TRUE(files_.reset().ok());
  EXPECT_FALSE(stdfs::exists(dir()));
  ASSERT_TRUE(files_.reset().ok());
}

}  // namespace
}  // namespace hollyvane::store
