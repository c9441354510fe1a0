// Note-document states: meta and state rows written, read and deleted together.
#include <gtest/gtest.h>

#include "hollyvane/store/store.hpp"
#include "support/open_store.hpp"
#include "support/raw_db.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store {
namespace {

using test::RawDb;

class DocsTest : public test::OpenStoreTest {
 protected:
  // ASSERT_* cannot be used in a function that returns a value, so a failed list is recorded
  // without stopping the test and comes back empty. Callers that index the result must first check
  // its size with ASSERT_EQ.
  std::vector<DocMeta> list() {
    auto metas = store().list_docs();
    EXPECT_TRUE(metas.ok()) << metas.error();
    return metas.ok() ? metas.value() : std::vector<DocMeta>();
  }
};

TEST_F(DocsTest, PutReplacesBothRows) {
  ASSERT_TRUE(store().put_doc({"n1", "first", 1, Bytes{9}, true}, Bytes{1, 2, 3}).ok());
  // The second put changes every field but the id, and its server_sv goes from bytes to nothing,
  // so anything kept from the first row would show in the list.
  ASSERT_TRUE(store().put_doc({"n1", "second", 0, std::nullopt, false}, Bytes{4}).ok());

  EXPECT_EQ(list(), (std::vector<DocMeta>{{"n1", "second", 0, std::nullopt, false}}));
  auto state = store().doc_state("n1");
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(state.value(), Bytes{4});
  // No state vector is SQL null, not an empty blob.
  EXPECT_EQ(RawDb(path()).text("SELECT typeof(server_sv) FROM doc_meta"), "null");
}

TEST_F(DocsTest, EmptyStateIsNotAbsentState) {
  // An id that was never written gives an ok result with no value in it; being absent is not an
  // error.
  auto unknown = store().doc_state("nope");
  ASSERT_TRUE(unknown.ok());
  EXPECT_FALSE(unknown.value().has_value());

  ASSERT_TRUE(store().put_doc({"n1", "", 0, Bytes{}, false}, Bytes{}).ok());
  auto empty = store().doc_state("n1");
  ASSERT_TRUE(empty.ok());
  ASSERT_TRUE(empty.value().has_value());
  EXPECT_TRUE(empty.value()->empty());
  // An empty state vector stays an (empty) vector too.
  ASSERT_EQ(list().size(), 1u);
  // An absent optional never equals a present empty one, so this fails if the vector comes back as
  // nothing.
  EXPECT_EQ(list()[0].server_sv, Bytes{});
  EXPECT_EQ(RawDb(path()).text("SELECT typeof(state) FROM doc_state"), "blob");
}

TEST_F(DocsTest, EmptyIdIsRefusedAndWritesNothing) {
  auto put = store().put_doc({"", "text", 1, std::nullopt, true}, Bytes{1});
  ASSERT_FALSE(put.ok());
  EXPECT_EQ(put.error().text(), "note id is empty");
  EXPECT_EQ(store().counts().value(), Counts{});
}

TEST_F(DocsTest, ListIsOrderedById) {
  // The ids go in backwards, so insertion order would fail, and "b" must sort before its longer
  // form "ba". Only "b" is dirty, which shows that the flag stays with its own row.
  for (const char* id : {"ba", "b", "a"}) {
    ASSERT_TRUE(store().put_doc({id, id, 7, std::nullopt, std::string(id) == "b"}, Bytes{1}).ok());
  }
  const auto metas = list();
  ASSERT_EQ(metas.size(), 3u);
  EXPECT_EQ(metas[0].id, "a");
  EXPECT_EQ(metas[1].id, "b");
  EXPECT_EQ(metas[2].id, "ba");
  EXPECT_TRUE(metas[1].dirty);
  EXPECT_FALSE(metas[0].dirty);
}

TEST_F(DocsTest, DeleteRemovesBothRows) {
  ASSERT_TRUE(store().put_doc({"n1", "x", 1, std::nullopt, false}, Bytes{1}).ok());
  ASSERT_TRUE(store().put_doc({"n2", "y", 1, std::nullopt, false}, Bytes{2}).ok());
  ASSERT_TRUE(store().delete_doc("n1").ok());
  // Deleting an unknown id or the empty id succeeds, although put_doc refuses the empty one.
  ASSERT_TRUE(store().delete_doc("unknown").ok());
  ASSERT_TRUE(store().delete_doc("").ok());
  EXPECT_EQ(store().counts().value(), (Counts{0, 1, 1}));
  EXPECT_FALSE(store().doc_state("n1").value().has_value());
}

TEST_F(DocsTest, AFailedStateWriteKeepsNoMeta) {
  {
    RawDb raw(path());
    // SQLite's RAISE(ABORT) undoes only the statement that failed. A meta row written by an
    // earlier statement would survive it unless put_doc rolls both back together.
    ASSERT_EQ(raw.exec("CREATE TRIGGER no_state BEFORE INSERT ON doc_state WHEN NEW.id = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, 'state refused'); END;"),
              "");
  }
  auto put = store().put_doc({"bad", "x", 1, std::nullopt, true}, Bytes{1});
  ASSERT_FALSE(put.ok());
  EXPECT_EQ(put.error().text(), "database error: state refused");
  EXPECT_EQ(store().counts().value(), Counts{});
}

TEST_F(DocsTest, WrongColumnTypeFailsTheList) {
  {
    RawDb raw(path());
    // Row 'a' is well formed and only 'b' holds text in server_sv, so the check below shows that
    // one bad row fails the whole list instead of being skipped.
    ASSERT_EQ(raw.exec("INSERT INTO doc_meta VALUES ('a', 'x', 1, NULL, 0);"
                       "INSERT INTO doc_meta VALUES ('b', 'x', 1, 'text', 0);"),
              "");
  }
  auto metas = store().list_docs();
  ASSERT_FALSE(metas.ok());
  EXPECT_EQ(metas.error().text(), "database error: column server_sv holds text, expected bytes");
}

}  // namespace
}  // namespace hollyvane::store
