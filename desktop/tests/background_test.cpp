// Parsing and remembering the window's background colour.
#include <gtest/gtest.h>

#include <fstream>

#include "background/background.hpp"
#include "testkit/temp_dir.hpp"

namespace hollyvane::desktop {
namespace {

TEST(ParseBackground, Table) {
  struct Case {
    const char* text;
    std::optional<Rgb> colour;
  };
  const Case cases[] = {
      {"#1c1b1a", Rgb{0x1c, 0x1b, 0x1a}},
      {"#ABCDEF", Rgb{0xab, 0xcd, 0xef}},
      {"#abcdef", Rgb{0xab, 0xcd, 0xef}},
      {"  #000000\n", Rgb{0, 0, 0}},
      {"\u00a0#ffffff\u3000", Rgb{255, 255, 255}},
      {"#fff", std::nullopt},
      {"#ffffff00", std::nullopt},
      {"ffffff", std::nullopt},
      {"#fffffg", std::nullopt},
      {"# ffffff", std::nullopt},
      {"#ff ffff", std::nullopt},
      {"", std::nullopt},
      {"rgb(0,0,0)", std::nullopt},
      {"#\xef\xbc\x91\xef\xbc\x91", std::nullopt},  // full-width digits
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_background(c.text), c.colour) << '"' << c.text << '"';
}

TEST(SavedBackground, ReadsWhatWasSaved) {
  testkit::TempDir dir;
  auto file = dir.path() / "window-background";
  EXPECT_EQ(saved_background(file), std::nullopt);

  ASSERT_TRUE(save_background(file, "#102030\n").ok());
  EXPECT_EQ(saved_background(file), (Rgb{0x10, 0x20, 0x30}));
  ASSERT_TRUE(save_background(file, "#405060").ok());  // overwritten, not appended
  EXPECT_EQ(saved_background(file), (Rgb{0x40, 0x50, 0x60}));

  for (const char* bad : {"405060", "#40506070", "\xff#405060"}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
    EXPECT_EQ(saved_background(file), std::nullopt) << bad;
  }
  auto not_writable = save_background(dir.path() / "missing" / "window-background", "#000000");
  ASSERT_FALSE(not_writable.ok());
  EXPECT_EQ(not_writable.error(), "No such file or directory");
}

}  // namespace
}  // namespace hollyvane::desktop
