// The header protocol of chunked file writes.
#include <gtest/gtest.h>

#include "commands/chunk_headers.hpp"

namespace hollyvane::desktop {
namespace {

RawBody with_headers(std::vector<Header> headers) {
  return RawBody{{}, std::move(headers)};
}

TEST(ChunkHeaders, CurrentFormerAndBothNames) {
  auto current = read_chunk_headers(with_headers({{"x-hollyvane-hash", "h1"},
                                                  {"x-hollyvane-offset", "8"},
                                                  {"x-hollyvane-size", "16"},
                                                  {"x-hollyvane-pending", "1"}}));
  ASSERT_TRUE(current.ok()) << current.error();
  EXPECT_EQ(current->hash, "h1");
  EXPECT_EQ(current->offset, 8u);
  EXPECT_EQ(current->size, 16u);
  EXPECT_TRUE(current->pending);

  auto former = read_chunk_headers(with_headers({{"X-Plosk-Hash", "h2"},
                                                 {"x-plosk-offset", "0"},
                                                 {"x-plosk-size", "3"},
                                                 {"x-plosk-pending", "0"}}));
  ASSERT_TRUE(former.ok()) << former.error();
  EXPECT_EQ(former->hash, "h2");
  EXPECT_FALSE(former->pending);

  auto both = read_chunk_headers(with_headers({{"x-plosk-hash", "old"},
                                               {"X-HOLLYVANE-HASH", "new"},
                                               {"x-plosk-offset", "5"},
                                               {"x-hollyvane-offset", "6"},
                                               {"x-hollyvane-size", "9"},
                                               {"x-plosk-pending", "1"},
                                               {"x-hollyvane-pending", "0"}}));
  ASSERT_TRUE(both.ok()) << both.error();
  EXPECT_EQ(both->hash, "new");
  EXPECT_EQ(both->offset, 6u);
  EXPECT_FALSE(both->pending);
}

TEST(ChunkHeaders, Numbers) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"+5", 5},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"-5", std::nullopt},
      {"5 5", std::nullopt},
      {" 5", std::nullopt},
      {"0x10", std::nullopt},
      {"++5", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const Case& c : cases) {
    auto parsed = chunk_header_u64(with_headers({{"x-hollyvane-offset", c.text}}), "offset");
    if (c.value) {
      ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
      EXPECT_EQ(*parsed, *c.value) << c.text;
    } else {
      ASSERT_FALSE(parsed.ok()) << c.text;
      EXPECT_EQ(parsed.error(), "header x-hollyvane-offset must be a number") << c.text;
    }
  }
}

TEST(ChunkHeaders, PendingIsExactlyOne) {
  for (auto [text, pending] : std::vector<std::pair<const char*, bool>>{
           {"1", true}, {"0", false}, {"true", false}, {"01", false}, {"", false}, {"1 ", false}}) {
    auto headers = read_chunk_headers(with_headers({{"x-hollyvane-hash", "h"},
                                                    {"x-hollyvane-offset", "0"},
                                                    {"x-hollyvane-size", "0"},
                                                    {"x-hollyvane-pending", text}}));
    ASSERT_TRUE(headers.ok()) << text;
    EXPECT_EQ(headers->pending, pending) << '"' << text << '"';
  }
}

TEST(ChunkHeaders, FirstFailureInOrder) {
  std::vector<Header> all = {{"x-hollyvane-hash", "h"},
                             {"x-hollyvane-offset", "0"},
                             {"x-hollyvane-size", "0"},
                             {"x-hollyvane-pending", "1"}};
  const char* names[] = {"hash", "offset", "size", "pending"};
  for (int missing = 0; missing < 4; ++missing) {
    auto headers = all;
    headers.erase(headers.begin() + missing);
    auto read = read_chunk_headers(with_headers(headers));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), std::string("missing header x-hollyvane-") + names[missing]);
  }
  // Not text, even under the former name: the message names the current one.
  auto bad = read_chunk_headers(
      with_headers({{"x-plosk-hash", "caf\xc3\xa9"}, {"x-hollyvane-size", "x"}}));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "header x-hollyvane-hash is not text");
  auto tab = chunk_header(with_headers({{"x-hollyvane-hash", "a\tb"}}), "hash");
  ASSERT_TRUE(tab.ok());
  EXPECT_EQ(*tab, "a\tb");
  auto newline = chunk_header(with_headers({{"x-hollyvane-hash", "a\nb"}}), "hash");
  EXPECT_FALSE(newline.ok());
  auto bad_size = read_chunk_headers(with_headers(
      {{"x-hollyvane-hash", "h"}, {"x-hollyvane-offset", "1"}, {"x-hollyvane-size", "-1"}}));
  EXPECT_EQ(bad_size.error(), "header x-hollyvane-size must be a number");
}

}  // namespace
}  // namespace hollyvane::desktop
