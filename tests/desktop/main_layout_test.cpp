// The main window's resize rules as arithmetic.
#include <gtest/gtest.h>

#include "desktop/main_layout.h"

namespace kelvaro::desktop {
namespace {

// The fit test varies the middle value between 26 and 74 and keeps the other two at 22.
constexpr BarHeights kBars{22, 42, 22};

// Edges are inclusive: a rectangle that reaches the outer edge still counts as inside.
bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The comparisons are strict, so rectangles that only share an edge, such as x 0 to 10 and x 10 to
// 20, do not overlap.
bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

// At the minimum width of 510 the fields are 350 wide. Every extra pixel widens them, so the field
// is width minus 160, the small buttons sit at width minus 146, and Convert sits at width minus
// 110. At 800 that gives 640, 654 and 690.
TEST(MainLayout, FieldsWidenAndButtonsKeepTheirDistanceFromTheRightEdge) {
  struct Case {
    int width;
    int fieldWidth, buttonX, convertX;
  };
  const Case cases[] = {
      {510, 350, 364, 400},
      {511, 351, 365, 401},
      {800, 640, 654, 690},
      {1920, 1760, 1774, 1810},
  };
  for (const Case& c : cases) {
    // The layout uses the minimum height so that only the width changes between cases.
    const MainLayout l = LayoutMainWindow(c.width, MinimumClientHeight(kBars), kBars);
    SCOPED_TRACE(c.width);
    for (const Rect& field : {l.inputField, l.folderList, l.formatList}) {
      EXPECT_EQ(field.x, 10);
      EXPECT_EQ(field.width, c.fieldWidth);
    }
    EXPECT_EQ(l.inputField, (Rect{10, 20, c.fieldWidth, 20}));
    EXPECT_EQ(l.inputButton, (Rect{c.buttonX, 19, 24, 24}));
    EXPECT_EQ(l.folderButton.x, c.buttonX);
    EXPECT_EQ(l.formatButton.x, c.buttonX);
    // The list reaches the right edge of the path field's button.
    EXPECT_EQ(l.fileList.x + l.fileList.width, c.buttonX + 24);
    EXPECT_EQ(l.convertButton, (Rect{c.convertX, 20, 100, 100}));
    EXPECT_EQ(l.addFilesButton, (Rect{c.convertX, 130, 48, 48}));
    EXPECT_EQ(l.addFolderButton.x + l.addFolderButton.width, c.convertX + 100);
    // Labels and the notice line do not move sideways.
    EXPECT_EQ(l.inputLabel, (Rect{10, 5, 350, 20}));
    EXPECT_EQ(l.container.width, c.width);
  }
}

TEST(MainLayout, TheListTakesTheHeightAndTheFieldsBelowItFollow) {
  const int lowest = MinimumClientHeight(kBars);
  // The lowest height is the three bars, the 40-pixel notice band, 45 above the list, the list's
  // own minimum and 105 below it.
  EXPECT_EQ(lowest, 22 + 42 + 22 + 40 + 45 + kMinFileListHeight + 105);
  const MainLayout low = LayoutMainWindow(510, lowest, kBars);
  EXPECT_EQ(low.fileList.height, kMinFileListHeight);
  // All 300 extra pixels go to the file list, and the fields below it move down by the same
  // amount.
  const MainLayout high = LayoutMainWindow(510, lowest + 300, kBars);
  EXPECT_EQ(high.fileList.height, kMinFileListHeight + 300);
  EXPECT_EQ(high.formatList.y, low.formatList.y + 300);
  EXPECT_EQ(high.folderList.y, low.folderList.y + 300);
  // The buttons at the right stay at the top.
  EXPECT_EQ(high.convertButton, low.convertButton);
}

TEST(MainLayout, EveryControlFitsAndNoneCoversAnotherAtAnySize) {
  // This checks 3 bar heights, 3 widths and 3 extra heights, 27 layouts in all. In each layout,
  // all 11 controls must lie within the container and no two of them may overlap. Labels and the
  // notice line are not checked here.
  for (const BarHeights bars : {BarHeights{22, 26, 22}, kBars, BarHeights{22, 74, 22}}) {
    for (const int width : {510, 640, 1920}) {
      for (const int extra : {0, 1, 250}) {
        const int height = MinimumClientHeight(bars) + extra;
        const MainLayout l = LayoutMainWindow(width, height, bars);
        SCOPED_TRACE(testing::Message() << bars.toolbar << " " << width << "x" << height);
        const Rect area{0, 0, l.container.width, l.container.height};
        const Rect controls[] = {l.inputField,    l.inputButton,    l.fileList,
                                 l.subfoldersBox, l.folderList,     l.folderButton,
                                 l.formatList,    l.formatButton,   l.convertButton,
                                 l.addFilesButton, l.addFolderButton};
        for (size_t i = 0; i < std::size(controls); ++i) {
          EXPECT_TRUE(inside(controls[i], area)) << i;
          for (size_t k = i + 1; k < std::size(controls); ++k) {
            EXPECT_FALSE(overlap(controls[i], controls[k])) << i << " " << k;
          }
        }
      }
    }
  }
}

TEST(MainLayout, TheContainerTakesWhatTheBarsLeaveLessTheNoticeBand) {
  const MainLayout l = LayoutMainWindow(510, 500, kBars);
  // The container is 500 - 22 - 42 - 22 - 40 = 374 high. The notice is placed 10 below it, inside
  // the 40-pixel band.
  EXPECT_EQ(l.container, (Rect{0, 0, 510, 500 - 22 - 42 - 22 - 40}));
  EXPECT_EQ(l.notice, (Rect{10, l.container.height + 10, 350, 20}));
}

TEST(MainLayout, SizesAreAtLeastTheMinimum) {
  // Any width below 510, negative included, becomes 510.
  EXPECT_EQ(ClientWidthFor(0), 510);
  EXPECT_EQ(ClientWidthFor(509), 510);
  EXPECT_EQ(ClientWidthFor(510), 510);
  EXPECT_EQ(ClientWidthFor(2000), 2000);
  EXPECT_EQ(ClientWidthFor(-100), 510);
  const int lowest = MinimumClientHeight(kBars);
  struct Case {
    int requested, screen, height;
  };
  // The height is at least the lowest height and is capped at a nonzero screen height. When the
  // screen is lower than the lowest height, the lowest wins. A screen of 0 removes the cap, yet
  // the maximum int still comes down to 8192.
  const Case cases[] = {
      {260, 1080, lowest},  // the height of the one-file window
      {-5, 1080, lowest},
      {lowest + 1, 1080, lowest + 1},
      {1400, 1080, 1080},
      {2147483647, 0, 8192},
      {1400, 0, 1400},
      {900, 200, lowest},  // a screen lower than the window: the window's own least
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClientHeightFor(c.requested, kBars, c.screen), c.height)
        << c.requested << " on " << c.screen;
  }
}

}  // namespace
}  // namespace kelvaro::desktop
