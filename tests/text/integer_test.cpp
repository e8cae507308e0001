/*
 * Table checks for ReadInteger in its two forms. The decimal form reads an optional sign and
 * digits after leading blanks, stops at the first other character, and clamps to the int32_t
 * range. The option form also takes "$" for hexadecimal and "%" for binary after the sign, and
 * likewise clamps instead of wrapping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "text/integer.h"

namespace kelvaro::text {
namespace {

// In this form "$10" has no decimal digits before the "$", so it reads as 0, and "2147483648", one
// past the maximum, clamps to INT32_MAX.
TEST(ReadInteger, TheDecimalFormReadsLeadingDecimalAndSaturates) {
  struct Case { const char* text; int32_t expected; };
  const Case cases[] = {
      {"42", 42},          {"-7", -7},          {"+3", 3},          {"12abc", 12},
      {"abc", 0},          {"", 0},             {" 5", 5},          {"-", 0},
      {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"-99999999999999999999", INT32_MIN}, {"$10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInteger(c.text, IntegerForm::Decimal), c.expected) << c.text;
}

TEST(ReadInteger, TheOptionFormReadsSignedDecimalHexAndBinaryUpToTheFirstOtherCharacter) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  // 4294967396 is 2^32 + 100; wrapping would yield 100. "- 5" reads 0 because no blank may stand
  // between the sign and the digits.
  const Case cases[] = {
      {"640", 640},
      {"-5", -5},
      {"+7", 7},
      {" \t 42", 42},
      {"$ff", 255},
      {"$FF", 255},
      {"-$10", -16},
      {"%101", 5},
      {"%102", 2},  // stops at the first digit that is not binary
      {"12abc", 12},
      {"1.9", 1},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"$", 0},
      {"$g", 0},
      {"- 5", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      // Beyond 32 bits saturates instead of wrapping to a plausible value.
      {"4294967396", std::numeric_limits<int32_t>::max()},
      {"-99999999999999999999", std::numeric_limits<int32_t>::min()},
      {"$FFFFFFFFFF", std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInteger(c.text, IntegerForm::DecimalHexBinary), c.expected) << c.text;
}

}  // namespace
}  // namespace kelvaro::text
