// A fixture holding a store opened on a fresh database in its own temporary folder.
#pragma once

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "hollyvane/store/store.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::store::test {

class OpenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Store::open(path());
    ASSERT_TRUE(opened.ok()) << opened.error();
    store_.emplace(std::move(opened).value());
  }
  std::filesystem::path path() const { return dir_ / "hollyvane.db"; }
  Store& store() { return *store_; }

  testkit::TempDir dir_;
  std::optional<Store> store_;
};

}  // namespace hollyvane::store::test
