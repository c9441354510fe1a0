// The upserts' text, byte for byte: each continuation line starts with a line
// feed and its indentation, and none ends with a line feed.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "db/sql.hpp"

namespace hollyvane::store {
namespace {

std::string line(std::size_t indent, std::string_view text) {
  return "\n" + std::string(indent, ' ') + std::string(text);
}

TEST(Statements, UpsertsAreWrittenLineByLine) {
  struct Case {
    std::string_view name;
    std::string_view actual;
    std::string expected;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"kPutCell", sql::kPutCell,
       "INSERT INTO cells (t, id, f, v, h, dirty) VALUES (?1, ?2, ?3, ?4, ?5, ?6)" +
           line(17,
                "ON CONFLICT (t, id, f) DO UPDATE SET v = excluded.v, h = excluded.h, "
                "dirty = excluded.dirty"),
       182},
      {"kSetMeta", sql::kSetMeta,
       "INSERT INTO meta (key, value) VALUES (?1, ?2)" +
           line(13, "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
       113},
      {"kPutDocMeta", sql::kPutDocMeta,
       "INSERT INTO doc_meta (id, text, rev, server_sv, dirty) VALUES (?1, ?2, ?3, ?4, ?5)" +
           line(13, "ON CONFLICT (id) DO UPDATE SET text = excluded.text, rev = excluded.rev,") +
           line(17, "server_sv = excluded.server_sv, dirty = excluded.dirty"),
       240},
      {"kPutDocState", sql::kPutDocState,
       "INSERT INTO doc_state (id, state) VALUES (?1, ?2)" +
           line(13, "ON CONFLICT (id) DO UPDATE SET state = excluded.state"),
       116},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
    EXPECT_EQ(c.actual.size(), c.bytes);
  }
}

}  // namespace
}  // namespace hollyvane::store
