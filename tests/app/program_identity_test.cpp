/*
 * Checks how a version number becomes text and how the title is built: 290 gives "2.9", 291 gives
 * "2.9.1", 305 gives "3.0.5", and a single digit, 7, stays "7".
 */
#include <gtest/gtest.h>

#include <string>

#include "app/program_identity.h"

namespace kelvaro::app {
namespace {

TEST(FormatVersionNumber, PutsDotsAfterTheFirstTwoDigitsAndDropsATrailingZero) {
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {
      {290, "2.9"}, {291, "2.9.1"}, {300, "3.0"}, {305, "3.0.5"}, {1000, "1.0"}, {7, "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatVersionNumber(c.number), c.text) << c.number;
}

TEST(MakeProgramTitle, JoinsNameAndVersionText) {
  // The title is the name, one space, then the formatted version.
  EXPECT_EQ(MakeProgramTitle(kProgramName, kVersionNumber), "Vistrane JPG to PSD 2.9");
  EXPECT_EQ(MakeProgramTitle("X", 291), "X 2.9.1");
}

}  // namespace
}  // namespace kelvaro::app
