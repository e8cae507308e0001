/*
 * Checks the helpers that split one raw parameter into an upper-cased option name and its value,
 * read a decimal with a fixed "." mark, and strip quotes from the ends of a value; each test feeds
 * literal inputs and compares the exact result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cli/option_values.h"

namespace kelvaro::cli {
namespace {

TEST(OptionNameAndValue, SplitAParameterAsTheParserSeesIt) {
  struct Case {
    std::string parameter;
    std::string name;
    std::string value;
  };
  // The parameter is trimmed first. A "--" name stops at the first "=", and the value after it is
  // kept untrimmed. Without "=", or with one dash, the value is the whole trimmed parameter. Text
  // not starting with a dash has no name.
  const Case cases[] = {
      {"--Width=640", "--WIDTH", "640"},
      {"-i", "-I", "-i"},
      {"-i=x", "-I=X", "-i=x"},  // a one-dash parameter keeps its "=" in the name
      {"photo.jpg", "", "photo.jpg"},
      {"  --quiet  ", "--QUIET", "--quiet"},
      {"--a=b=c", "--A", "b=c"},  // only the first "=" splits
      {"--wm-text= x", "--WM-TEXT", " x"},
      {"--width=", "--WIDTH", ""},
      {"--", "--", "--"},
      {"-", "-", "-"},
      {"", "", ""},
      {" \"-x\"", "", "\"-x\""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> params{c.parameter};
    EXPECT_EQ(OptionNameAt(params, 0), c.name) << c.parameter;
    EXPECT_EQ(OptionValueAt(params, 0), c.value) << c.parameter;
  }
}

TEST(OptionNameAndValue, ReadEmptyBeyondTheLastParameter) {
  const std::vector<std::string> params{"-i"};
  EXPECT_EQ(OptionNameAt(params, 1), "");
  EXPECT_EQ(OptionValueAt(params, 1), "");
  // An empty list behaves like an index past the end.
  EXPECT_EQ(OptionValueAt({}, 0), "");
}

TEST(ReadDecimal, ReadsTheLeadingNumberAndTheThreeSpecialWords) {
  struct Case {
    std::string text;
    float expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"1.5", 1.5f},
      {"0.01", 0.01f},
      {"-.5", -0.5f},
      {"3.", 3.0f},
      {"  2.25  ", 2.25f},
      {"+2", 2.0f},
      {"1e5", 1.0f},  // no exponent: the number ends at the "e"
      {"1,5", 1.0f},  // the decimal mark is "." whatever the locale
      {"abc", 0.0f},
      {"", 0.0f},
      {".", 0.0f},
      {"-", 0.0f},
      {"+Infinity", inf},
      {"-INFINITY", -inf},
      {"Infinity", 0.0f},  // only the signed spellings are words
      {std::string(60, '9'), inf},
      {"0." + std::string(400, '0') + "1", 0.0f},
  };
  // Sixty nines overflow to infinity and a 1 after 400 zeros underflows to 0; neither reads as an
  // error.
  for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.expected) << c.text;
  // NaN never compares equal to itself, so these inputs are checked with isnan instead of through
  // the table.
  EXPECT_TRUE(std::isnan(ReadDecimal("nan")));
  EXPECT_TRUE(std::isnan(ReadDecimal("NaN")));
}

TEST(StripQuotes, RemovesEveryQuoteAtBothEndsOnly) {
  EXPECT_EQ(StripQuotes("\"a b\""), "a b");
  // Three leading and two trailing quotes all go while the inner quote stays, leaving a"b.
  EXPECT_EQ(StripQuotes("\"\"\"a\"b\"\""), "a\"b");
  EXPECT_EQ(StripQuotes("\"a"), "a");
  EXPECT_EQ(StripQuotes("\""), "");
  EXPECT_EQ(StripQuotes("\"\""), "");
  EXPECT_EQ(StripQuotes("plain"), "plain");
}

}  // namespace
}  // namespace kelvaro::cli
