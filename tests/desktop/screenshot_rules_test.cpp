/*
 * These tests check three screenshot rules: the thumbnail height for a window size, where to put
 * the pointer so it stays off the window, and which folder the screenshots go to.
 */
#include "desktop/screenshot_rules.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

// The height is 180 times height over width, rounded half away from zero, as in 526 x 298 giving
// 101.98, which rounds to 102. The result is never below one, even for a zero side.
TEST(ThumbnailHeight, RoundsTheRatioHalvesAwayFromZero) {
  struct Case {
    int width;
    int height;
    int thumbnail;
  };
  const Case cases[] = {
      {526, 298, 102},
      {510, 260, 92},   // 91.76
      {180, 180, 180},
      {90, 45, 90},
      {360, 5, 3},      // 2.5 exactly
      {360, 3, 2},      // 1.5 exactly
      {360, 1, 1},      // 0.5 exactly
      {1000, 1, 1},     // 0.18, but a picture keeps one row
      {3, 1000, 60000},
      {0, 10, 1},
      {10, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(ThumbnailHeight(c.width, c.height), c.thumbnail);
  }
}

// Frame and screen are x, y, width and height. Each axis takes the screen edge on the side farther
// from the frame, and the far edge is the last pixel, as in 1280 + 1920 - 1 = 3199.
TEST(PointerAwayFrom, TheScreenCornerFarthestFromTheWindow) {
  struct Case { int frame[4]; int screen[4]; int x, y; };
  const Case cases[] = {
      {{400, 400, 526, 298}, {0, 0, 1280, 800}, 0, 0},         // the window low and right
      {{10, 10, 526, 298}, {0, 0, 1280, 800}, 1279, 799},      // high and left
      {{700, 20, 526, 298}, {0, 0, 1280, 800}, 0, 799},        // high and right
      {{1300, 100, 526, 298}, {1280, 0, 1920, 1080}, 3199, 1079},  // a second screen
  };
  for (const Case& c : cases) {
    const TextOrigin p = PointerAwayFrom(c.frame, c.screen);
    EXPECT_EQ(p.x, c.x) << c.frame[0] << "," << c.frame[1];
    EXPECT_EQ(p.y, c.y) << c.frame[0] << "," << c.frame[1];
    // Never inside the frame.
    const bool inside = p.x >= c.frame[0] && p.x < c.frame[0] + c.frame[2] &&
                        p.y >= c.frame[1] && p.y < c.frame[1] + c.frame[3];
    EXPECT_FALSE(inside);
  }
}

// An empty setting falls back to the program's folder. A folder that exists comes back with a
// trailing slash. A missing path or a file gives nullopt, as does an empty setting with no program
// folder.
TEST(ScreenshotFolder, AnExistingFolderOrNothing) {
  support::TempDir root("shots");
  root.write("file.txt", "x");
  root.write("sub/keep", "x");
  const std::string program = root.path() + "sub/";
  EXPECT_EQ(ScreenshotFolder("", program), program);
  EXPECT_EQ(ScreenshotFolder(root.path() + "sub", program), root.path() + "sub/");
  EXPECT_EQ(ScreenshotFolder(root.path(), program), root.path());
  EXPECT_EQ(ScreenshotFolder(root.path() + "missing", program), std::nullopt);
  EXPECT_EQ(ScreenshotFolder(root.path() + "file.txt", program), std::nullopt);
  EXPECT_EQ(ScreenshotFolder("", ""), std::nullopt);
}

}  // namespace
}  // namespace kelvaro::desktop
