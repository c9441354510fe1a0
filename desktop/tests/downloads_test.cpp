// Names and places of files the web view downloads.
#include <gtest/gtest.h>

#include <set>

#include "nav/downloads.hpp"

namespace hollyvane::desktop {
namespace {

TEST(SafeDownloadName, Table) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"hollyvane-export-2026-01-02.zip", "hollyvane-export-2026-01-02.zip"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"dir\\evil.exe", "evil.exe"},
      {"...hidden", "hidden"},
      {"a\nb\tc\x7f.txt", "abc.txt"},
      {"Notes 2026.md", "Notes 2026.md"},
      {"Ünïcödé ✓.png", "Ünïcödé ✓.png"},
      {"", "download"},
      {"...", "download"},
      {"folder/", "download"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(safe_download_name(c.in), c.out) << c.in;
}

TEST(FreeDownloadPath, NumbersRatherThanOverwrites) {
  std::set<std::string> taken;
  auto exists = [&](const std::string& p) { return taken.count(p) > 0; };
  EXPECT_EQ(free_download_path("/d", "a.zip", exists), "/d/a.zip");
  taken.insert("/d/a.zip");
  EXPECT_EQ(free_download_path("/d", "a.zip", exists), "/d/a (2).zip");
  taken.insert("/d/a (2).zip");
  EXPECT_EQ(free_download_path("/d", "a.zip", exists), "/d/a (3).zip");
  taken.insert("/d/README");
  EXPECT_EQ(free_download_path("/d", "README", exists), "/d/README (2)");
  taken.insert("/d/x.tar.gz");
  EXPECT_EQ(free_download_path("/d", "x.tar.gz", exists), "/d/x.tar (2).gz");
}

}  // namespace
}  // namespace hollyvane::desktop
