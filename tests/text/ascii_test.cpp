/*
 * Checks that ReplaceIgnoringAsciiCase matches its pattern in any case, does not rescan inserted
 * text, and leaves text alone for a partial match or an empty pattern.
 */
#include <gtest/gtest.h>

#include "text/ascii.h"

namespace kelvaro::text {
namespace {

TEST(ReplaceIgnoringAsciiCase, ReplacesEveryOccurrenceWithoutRescanning) {
  EXPECT_EQ(ReplaceIgnoringAsciiCase("%N%-%n%-%x%", "%n%", "7"), "7-7-%x%");
  EXPECT_EQ(ReplaceIgnoringAsciiCase("a%n%", "%n%", "%n%%n%"), "a%n%%n%");
  EXPECT_EQ(ReplaceIgnoringAsciiCase("%n", "%n%", "7"), "%n");
  EXPECT_EQ(ReplaceIgnoringAsciiCase("%S1%", "", "x"), "%S1%");  // nothing to look for
}

}  // namespace
}  // namespace kelvaro::text
