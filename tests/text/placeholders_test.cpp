#include <gtest/gtest.h>

#include "text/placeholders.h"

namespace kelvaro::text {
namespace {

TEST(FillPlaceholders, ReplacesEachGivenArgumentInAnyCase) {
  struct Case { const char* text; const char* s1; const char* s2; const char* expected; };
  const Case cases[] = {
      {"Files converted: %s1% of %s2%", "3", "4", "Files converted: 3 of 4"},
      {"%S1%%s1%", "x", "", "xx"},
      {"keep %s2%", "a", "", "keep %s2%"},  // an empty argument leaves its placeholder
      {"", "a", "b", ""},
      {"%s1%", "%s2%", "b", "b"},  // replacements happen in turn, 1 before 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillPlaceholders(c.text, c.s1, c.s2), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace kelvaro::text
