/*
 * These tests check the text helpers behind the progress dialog. They cover the time-left clock,
 * the cutting of a long path around three dots, the file line fitted to its pixel width, and the
 * average character width that the fitting is based on.
 */
#include "desktop/progress_text.h"

#include <gtest/gtest.h>

namespace kelvaro::desktop {
namespace {

// Milliseconds are cut down to whole seconds, so 999 shows as zero, and a negative value shows as
// zero too. From one day on, the days go in front as "Nd:". For example, 90061000 ms is one day
// and 3661 s, which gives "1d:01:01:01".
TEST(FormatDuration, WholeSecondsAsHoursMinutesSecondsWithDaysInFront) {
  struct Case {
    int64_t ms;
    const char* text;
  };
  for (const Case c : {Case{59'999, "00:00:59"}, Case{3'723'000, "01:02:03"},
                       Case{90'061'000, "1d:01:01:01"}, Case{999, "00:00:00"},
                       Case{0, "00:00:00"}, Case{-5'000, "00:00:00"}, Case{1'000, "00:00:01"},
                       Case{60'000, "00:01:00"}, Case{3'600'000, "01:00:00"},
                       Case{86'399'999, "23:59:59"}, Case{86'400'000, "1d:00:00:00"},
                       Case{12 * 86'400'000LL + 5'000, "12d:00:00:05"}}) {
    EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
  }
}

// The budget counts the dots. Half of what remains, rounded down, goes to each end. With 20: 17
// remain, so 8 characters go to each end, 19 in all. With 4, no characters are left for either
// end, so only the dots remain. Text within the budget is left unchanged.
TEST(ShortenPath, KeepsBothEndsAroundThreeDots) {
  struct Case {
    const char* text;
    int budget;
    const char* shortened;
  };
  for (const Case c : {
           Case{"/home/ann/photos/2024/summer/beach.jpg", 20, "/home/an...each.jpg"},
           Case{"/home/ann/photos/2024/summer/beach.jpg", 21, "/home/ann...beach.jpg"},
           Case{"abcdefghij", 10, "abcdefghij"},  // exactly the budget: unchanged
           Case{"abcdefghijk", 10, "abc...ijk"},
           Case{"", 3, ""},
           Case{"abcdef", 5, "a...f"},
           Case{"abcdef", 4, "..."},
           Case{"abcdef", 0, "..."},
       }) {
    EXPECT_EQ(ShortenPath(c.text, c.budget), c.shortened) << c.text << " " << c.budget;
  }
}

// The budget counts characters, not bytes: 9 leaves three characters at each end.
TEST(ShortenPath, CutsBetweenCharactersNeverInsideOne) {
  // Each "ä" is two bytes; the cut keeps whole characters.
  EXPECT_EQ(ShortenPath("ääääääääää", 9), "äää...äää");
  EXPECT_EQ(ShortenPath("ääääääääää", 10), "ääääääääää");
}

// The line is 280 pixels wide, and the character budget is 280 divided by the character width.
TEST(FileLine, ShortenedOnlyWhenWiderThanTheLine) {
  const std::string forty(40, 'x');
  // 40 characters at 7 pixels are exactly 280: they fit.
  EXPECT_EQ(FileLineText(forty, 7), forty);
  // At 8 pixels 35 characters fit: 16 + "..." + 16.
  EXPECT_EQ(FileLineText(forty, 8), std::string(16, 'x') + "..." + std::string(16, 'x'));
}

// The nine-character sample's width is divided by nine with integer division, so 62 gives 6.
TEST(AverageCharWidth, TheSampleTextsWidthOverNineAndSevenWhenUnmeasured) {
  std::string measured;
  EXPECT_EQ(AverageCharWidth([&](std::string_view text) {
              measured = text;
              return 62;
            }),
            6);
  EXPECT_EQ(measured, "abc123:\\-");
  // With no width measured, or no measurer at all, the width is taken as 7.
  EXPECT_EQ(AverageCharWidth([](std::string_view) { return 0; }), 7);
  EXPECT_EQ(AverageCharWidth(nullptr), 7);
  // Narrower than a pixel a character would leave no character budget at all.
  EXPECT_EQ(AverageCharWidth([](std::string_view) { return 8; }), 7);
}

}  // namespace
}  // namespace kelvaro::desktop
