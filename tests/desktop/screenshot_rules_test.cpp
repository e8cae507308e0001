#include "desktop/screenshot_rules.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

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
