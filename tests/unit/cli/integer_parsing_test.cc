#include "cli/integer_parsing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace tavrin {
namespace {

template <class T>
std::string describe(const Result<T, IntegerError>& outcome) {
  if (outcome) return "value " + std::to_string(*outcome);
  return std::string(integer_error_reason(outcome.error()));
}

TEST(IntegerParsing, Unsigned64AcceptsDigitsWithOptionalPlusAndRefusesTheRest) {
  struct Case {
    std::string_view input;
    std::string expected;
  };
  const Case cases[] = {
      {"0", "value 0"},
      {"12", "value 12"},
      {"+12", "value 12"},
      {"007", "value 7"},
      {"18446744073709551615", "value 18446744073709551615"},
      {"18446744073709551616", "number too large to fit in target type"},
      {"99999999999999999999", "number too large to fit in target type"},
      // The overflow is met before the bad digit further right.
      {"99999999999999999999x", "number too large to fit in target type"},
      {"", "cannot parse integer from empty string"},
      {"+", "invalid digit found in string"},
      {"-", "invalid digit found in string"},
      {"-3", "invalid digit found in string"},
      {"-0", "invalid digit found in string"},
      {"12abc", "invalid digit found in string"},
      {" 12", "invalid digit found in string"},
      {"1_000", "invalid digit found in string"},
      {"++1", "invalid digit found in string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(describe(parse_unsigned64(c.input)), c.expected);
  }
}

TEST(IntegerParsing, Signed64TakesEitherSignAndReportsWhichEndOverflowed) {
  struct Case {
    std::string_view input;
    std::string expected;
  };
  const Case cases[] = {
      {"-1", "value -1"},
      {"+5", "value 5"},
      {"-0", "value 0"},
      {"9223372036854775807", "value 9223372036854775807"},
      {"-9223372036854775808", "value -9223372036854775808"},
      {"9223372036854775808", "number too large to fit in target type"},
      {"-9223372036854775809", "number too small to fit in target type"},
      {"", "cannot parse integer from empty string"},
      {"-", "invalid digit found in string"},
      {"--1", "invalid digit found in string"},
      {"4x", "invalid digit found in string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(describe(parse_signed64(c.input)), c.expected);
  }
}

}  // namespace
}  // namespace tavrin
