// The progress line of a console batch on a terminal.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvaro::cli {
namespace {

TEST(ProgressLine, ShowsCountNameAndTimeLeftWithinTheWidth) {
  struct Case {
    size_t done, total;
    std::string name;
    int64_t msLeft;
    size_t width;
    std::string line;
  };
  const Case cases[] = {
      {0, 10, "a.jpg", -1, 80, "0 of 10  a.jpg"},
      {3, 10, "holiday.jpg", 65'000, 80, "3 of 10  holiday.jpg  1:05 left"},
      {3, 10, "holiday.jpg", 0, 80, "3 of 10  holiday.jpg  0:00 left"},
      // A fraction of a second still to wait shows as a whole one.
      {3, 10, "holiday.jpg", 1, 80, "3 of 10  holiday.jpg  0:01 left"},
      {1, 2, "b.jpg", 59'999, 80, "1 of 2  b.jpg  1:00 left"},
      {1, 900, "b.jpg", 3'600'000, 80, "1 of 900  b.jpg  1:00:00 left"},
      {1, 900, "b.jpg", 37'230'000, 80, "1 of 900  b.jpg  10:20:30 left"},
      // Exactly as long as the width less its last column.
      {3, 10, "holiday.jpg", 65'000, 32, "3 of 10  holiday.jpg  1:05 left"},
      // One character more: the name loses its beginning.
      {3, 10, "holiday.jpg", 65'000, 31, "3 of 10  ...day.jpg  1:05 left"},
      {3, 10, "holiday.jpg", 65'000, 25, "3 of 10  ...g  1:05 left"},
      // No room left for a piece of the name: the time goes first.
      {3, 10, "holiday.jpg", 65'000, 24, "3 of 10  holiday.jpg"},
      {3, 10, "holiday.jpg", 65'000, 14, "3 of 10  ...g"},
      // Then the line loses its end.
      {3, 10, "holiday.jpg", 65'000, 13, "3 of 10  hol"},
      {3, 10, "holiday.jpg", 65'000, 5, "3 of"},
      {3, 10, "holiday.jpg", 65'000, 1, ""},
      {3, 10, "holiday.jpg", 65'000, 0, ""},
      // Characters, not bytes, are counted, and none is cut in two.
      {1, 2, "\xC3\xA9t\xC3\xA9.jpg", -1, 16, "1 of 2  \xC3\xA9t\xC3\xA9.jpg"},
      {1, 2, "\xC3\xA9t\xC3\xA9.jpg", -1, 15, "1 of 2  ...jpg"},
      {1, 2, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", -1, 15,
       "1 of 2  ...\xC3\xA9\xC3\xA9\xC3\xA9"},
      {1, 2, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", -1, 5,
       "1 of"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatProgressLine(c.done, c.total, c.name, c.msLeft, c.width), c.line)
        << c.done << " of " << c.total << " " << c.name << " width " << c.width;
  }
}

TEST(ProgressLine, EstimatesTheTimeLeftFromTheFilesDone) {
  struct Case {
    size_t done, total;
    int64_t elapsedMs, left;
  };
  const Case cases[] = {
      {0, 10, 5'000, -1},   // nothing done yet: no estimate
      {1, 10, 2'000, 18'000},
      {5, 10, 5'000, 5'000},
      {3, 4, 3'000, 1'000},
      {10, 10, 9'000, 0},
      {2, 3, 0, 0},
      {1, 2, -1, -1},       // a clock that went back
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EstimateMsLeft(c.done, c.total, c.elapsedMs), c.left)
        << c.done << " of " << c.total << " after " << c.elapsedMs;
  }
}

}  // namespace
}  // namespace kelvaro::cli
