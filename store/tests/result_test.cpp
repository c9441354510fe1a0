#include "hollyvane/result.hpp"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "hollyvane/store/error.hpp"

namespace hollyvane {
namespace {

Result<int, std::string> parse_digit(char c) {
  if (c < '0' || c > '9') return Err(std::string("not a digit: ") + c);
  return c - '0';
}

Result<int, std::string> sum_digits(std::string_view text) {
  int sum = 0;
  for (char c : text) {
    HOLLYVANE_TRY_ASSIGN(int d, parse_digit(c));
    sum += d;
  }
  return sum;
}

Result<void, std::string> check_even(int n) {
  if (n % 2) return Err(std::string("odd"));
  return {};
}

Result<std::string, std::string> even_sum_text(std::string_view text) {
  HOLLYVANE_TRY_ASSIGN(auto sum, sum_digits(text));
  HOLLYVANE_TRY(check_even(sum));
  return std::to_string(sum);
}

TEST(Result, ValueAndErrorAreToldApart) {
  auto good = parse_digit('7');
  ASSERT_TRUE(good.ok());
  EXPECT_TRUE(static_cast<bool>(good));
  EXPECT_EQ(*good, 7);

  auto bad = parse_digit('x');
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "not a digit: x");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, SameTypeForValueAndError) {
  Result<std::string, std::string> value = std::string("v");
  Result<std::string, std::string> error = Err(std::string("e"));
  EXPECT_TRUE(value.ok());
  EXPECT_EQ(value.value(), "v");
  EXPECT_FALSE(error.ok());
  EXPECT_EQ(error.error(), "e");
}

TEST(Result, TryMacrosPropagateTheFirstError) {
  struct Case {
    std::string_view input;
    bool ok;
    std::string expect;
  };
  const Case cases[] = {
      {"123", true, "6"},
      {"", true, "0"},
      {"12", false, "odd"},
      {"1x3", false, "not a digit: x"},
  };
  for (const auto& c : cases) {
    auto r = even_sum_text(c.input);
    ASSERT_EQ(r.ok(), c.ok) << c.input;
    EXPECT_EQ(c.ok ? r.value() : r.error(), c.expect) << c.input;
  }
}

TEST(Result, MoveOnlyValuesAndErrors) {
  Result<std::unique_ptr<int>, std::unique_ptr<std::string>> r = std::make_unique<int>(5);
  auto p = std::move(r).value();
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, 5);

  Result<std::unique_ptr<int>, std::unique_ptr<std::string>> e =
      Err(std::make_unique<std::string>("gone"));
  EXPECT_EQ(*std::move(e).error(), "gone");
}

TEST(Result, Combinators) {
  auto doubled = parse_digit('4').map([](int d) { return d * 2; });
  EXPECT_EQ(doubled.value(), 8);

  auto chained = parse_digit('4').and_then([](int d) { return check_even(d); });
  EXPECT_TRUE(chained.ok());
  auto chained_bad = parse_digit('3').and_then([](int d) { return check_even(d); });
  EXPECT_EQ(chained_bad.error(), "odd");
  auto not_run = parse_digit('x').and_then([](int) -> Result<void, std::string> {
    ADD_FAILURE() << "ran after an error";
    return {};
  });
  EXPECT_EQ(not_run.error(), "not a digit: x");

  auto sized = parse_digit('x').map_error([](std::string e) { return e.size(); });
  EXPECT_EQ(sized.error(), std::string("not a digit: x").size());

  Result<void, std::string> fine;
  EXPECT_TRUE(fine.ok());
  auto mapped = std::move(fine).map([] { return 3; });
  EXPECT_EQ(mapped.value(), 3);
}

// A Result never turns into the value of another Result by way of its
// explicit test for success.
static_assert(!std::is_constructible_v<Result<bool, std::string>, Result<void, std::string>>);
static_assert(!std::is_convertible_v<Result<int, std::string>, Result<bool, std::string>>);
static_assert(std::is_convertible_v<const char*, Result<std::string, int>>);

TEST(ResultDeathTest, WrongSideAborts) {
  EXPECT_DEATH((void)parse_digit('x').value(), "value\\(\\) of a failed Result");
  EXPECT_DEATH((void)parse_digit('1').error(), "error\\(\\) of a successful Result");
  EXPECT_DEATH(check_even(1).value(), "value\\(\\) of a failed Result");
}

TEST(StoreError, DisplayTexts) {
  using store::StoreError;
  struct Case {
    StoreError error;
    std::string text;
  };
  const Case cases[] = {
      {StoreError::database("disk I/O error"), "database error: disk I/O error"},
      {StoreError::json("missing field `t`"), "invalid JSON: missing field `t`"},
      {StoreError::io_errno(ENOENT), "file error: No such file or directory"},
      {StoreError::message("note id is empty"), "note id is empty"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.text(), c.text);
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
  }
}

}  // namespace
}  // namespace hollyvane
