// A call's body as the bridge takes it: refused before a byte is read when
// what it declares is over its limit, and never held past the limit while it
// is read.
#include "bridge/request_body.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop {
namespace {

using testkit::TempDir;
namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1024 * 1024;

// A GObject reference, unreferenced at the end of its scope.
template <class T>
struct Ref {
  explicit Ref(T* p) : ptr(p) {}
  ~Ref() {
    if (ptr) g_object_unref(ptr);
  }
  Ref(Ref&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* get() const { return ptr; }
  T* ptr;
};

Ref<GInputStream> memory_stream(std::string_view text) {
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  Ref<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  return stream;
}

// A file of `size` bytes that takes no room (sparse), opened for reading.
Ref<GInputStream> sparse_file(const TempDir& tmp, std::uint64_t size) {
  const fs::path path = tmp.path() / ("sparse-" + std::to_string(size));
  testkit::write_file(path, "");
  fs::resize_file(path, size);
  GFile* file = g_file_new_for_path(path.c_str());
  Ref<GInputStream> stream(G_INPUT_STREAM(g_file_read(file, nullptr, nullptr)));
  g_object_unref(file);
  return stream;
}

std::uint64_t position(GInputStream* stream) {
  return static_cast<std::uint64_t>(g_seekable_tell(G_SEEKABLE(stream)));
}

std::vector<Header> chunk_headers(std::uint64_t offset, std::uint64_t size) {
  return {{"x-hollyvane-hash", std::string(64, 'a')},
          {"x-hollyvane-offset", std::to_string(offset)},
          {"x-hollyvane-size", std::to_string(size)},
          {"x-hollyvane-pending", "1"}};
}

// The largest amount of memory this process has held so far.
std::uint64_t peak_memory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

TEST(TakeBody, JsonArgumentsAndRawChunks) {
  auto json = memory_stream(R"({"key":"epoch"})");
  auto args = take_body("store_get_meta", json.get(), true, {}, std::nullopt);
  ASSERT_TRUE(args.ok());
  EXPECT_EQ(std::get<JsonBody>(*args).text, R"({"key":"epoch"})");

  auto bytes = memory_stream("chunk");
  auto chunk = take_body("files_put", bytes.get(), false, chunk_headers(0, 5), std::nullopt);
  ASSERT_TRUE(chunk.ok());
  const auto& raw = std::get<RawBody>(*chunk);
  EXPECT_EQ(std::string(raw.bytes.begin(), raw.bytes.end()), "chunk");
  EXPECT_EQ(raw.header("X-Hollyvane-Size"), std::optional<std::string_view>("5"));

  // No body at all is an empty one.
  auto none = take_body("store_all_cells", nullptr, true, {}, std::nullopt);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(std::get<JsonBody>(*none).text, "");
}

// A body declared over its limit is refused before a byte is read: a chunk of
// a gigabyte leaves memory where it was and the stream where it stood.
TEST(TakeBody, OversizedDeclaredBodiesAreRefusedBeforeReading) {
  TempDir tmp;
  const std::uint64_t before = peak_memory();
  struct Case {
    const char* what;
    std::uint64_t stream_size;
    bool json;
    std::vector<Header> headers;
    std::optional<std::string_view> content_length;
    std::string error;
  };
  const Case cases[] = {
      {"a chunk of 1 GiB", 1024 * kMiB, false, chunk_headers(0, 1024 * kMiB), std::nullopt,
       "chunk too large (1073741824 bytes, max 16777216)"},
      {"a chunk one byte over", 16 * kMiB + 1, false, chunk_headers(0, 1024 * kMiB), std::nullopt,
       "chunk too large (16777217 bytes, max 16777216)"},
      {"a Content-Length over the chunk limit", 100, false, chunk_headers(0, 1024 * kMiB),
       "20000000", "chunk too large (20000000 bytes, max 16777216)"},
      {"a file declared over 1 GiB", 100, false, chunk_headers(0, 1024 * kMiB + 1), std::nullopt,
       "file is larger than the 1 GiB limit (1073741825 bytes)"},
      {"a chunk past its file", 100, false, chunk_headers(950, 1000), std::nullopt,
       "chunk at 950 runs past the file size 1000"},
      {"headers that do not read",
       100,
       false,
       {{"x-hollyvane-hash", "h"}},
       std::nullopt,
       "missing header x-hollyvane-offset"},
      {"JSON arguments of 300 MiB",
       300 * kMiB,
       true,
       {},
       std::nullopt,
       "command store_put_cells: the arguments are too large (314572800 bytes, at most "
       "268435456)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto stream = sparse_file(tmp, c.stream_size);
    const char* command = c.json ? "store_put_cells" : "files_put";
    auto body = take_body(command, stream.get(), c.json, c.headers, c.content_length);
    ASSERT_FALSE(body.ok());
    EXPECT_EQ(body.error(), invalid_args(c.error));
    EXPECT_EQ(position(stream.get()), 0u);
  }
  EXPECT_LT(peak_memory() - before, 8 * kMiB);
}

// A body that says nothing true of its length is still read only up to its
// limit: endless zeros are refused once a byte more than a chunk arrived.
TEST(TakeBody, UndeclaredBodiesStopAtTheirLimit) {
  auto zeros = Ref<GInputStream>(nullptr);
  GFile* file = g_file_new_for_path("/dev/zero");
  zeros.ptr = G_INPUT_STREAM(g_file_read(file, nullptr, nullptr));
  g_object_unref(file);
  ASSERT_NE(zeros.get(), nullptr);
  auto body =
      take_body("files_put", zeros.get(), false, chunk_headers(0, 1024 * kMiB), std::nullopt);
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(body.error(), invalid_args("chunk too large (more than 16777216 bytes)"));
  EXPECT_LE(position(zeros.get()), 16 * kMiB + 65536);

  auto json_zeros = memory_stream(std::string(2 * kMiB, ' '));
  EXPECT_TRUE(take_body("store_all_cells", json_zeros.get(), true, {}, "1").ok());
}

}  // namespace
}  // namespace hollyvane::desktop
