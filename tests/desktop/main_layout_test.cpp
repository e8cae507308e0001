// The main window's resize rules as arithmetic.
#include <gtest/gtest.h>

#include "desktop/main_layout.h"

namespace kelvaro::desktop {
namespace {

TEST(MainLayout, FieldsWidenAndButtonsKeepTheirDistanceFromTheRightEdge) {
  const BarHeights bars{22, 42, 22};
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
    const MainLayout l = LayoutMainWindow(c.width, 260, bars);
    SCOPED_TRACE(c.width);
    for (const Rect& field : {l.inputField, l.folderList, l.formatList}) {
      EXPECT_EQ(field.x, 10);
      EXPECT_EQ(field.width, c.fieldWidth);
    }
    EXPECT_EQ(l.inputField, (Rect{10, 20, c.fieldWidth, 20}));
    EXPECT_EQ(l.folderList, (Rect{10, 60, c.fieldWidth, 21}));
    EXPECT_EQ(l.formatList, (Rect{10, 100, c.fieldWidth, 21}));
    EXPECT_EQ(l.inputButton, (Rect{c.buttonX, 19, 24, 24}));
    EXPECT_EQ(l.folderButton, (Rect{c.buttonX, 59, 24, 24}));
    EXPECT_EQ(l.formatButton, (Rect{c.buttonX, 99, 24, 24}));
    EXPECT_EQ(l.convertButton, (Rect{c.convertX, 20, 100, 100}));
    // Labels and the notice line do not move sideways.
    EXPECT_EQ(l.inputLabel, (Rect{10, 5, 350, 20}));
    EXPECT_EQ(l.container.width, c.width);
  }
}

TEST(MainLayout, TheContainerTakesWhatTheBarsLeaveLessTheNoticeBand) {
  const MainLayout l = LayoutMainWindow(510, 260, {22, 42, 22});
  EXPECT_EQ(l.container, (Rect{0, 0, 510, 260 - 22 - 42 - 22 - 40}));
  EXPECT_EQ(l.notice, (Rect{10, l.container.height + 10, 350, 20}));
  // The Convert button, the lowest control, fits inside.
  EXPECT_LE(l.convertButton.y + l.convertButton.height, l.container.height);
}

TEST(MainLayout, HeightIsFixedAt260UnlessLargeToolbarPicturesNeedMore) {
  struct Case {
    BarHeights bars;
    int height;
  };
  const Case cases[] = {
      {{22, 26, 22}, 260},   // 16-pixel pictures
      {{22, 42, 22}, 260},   // 32
      {{22, 58, 22}, 267},   // 48: the Convert button would be cut at 260
      {{22, 74, 22}, 283},   // 64
  };
  for (const Case& c : cases) {
    const int h = FixedClientHeight(c.bars);
    EXPECT_EQ(h, c.height) << c.bars.toolbar;
    const MainLayout l = LayoutMainWindow(510, h, c.bars);
    EXPECT_GE(l.container.height, l.convertButton.y + l.convertButton.height) << c.bars.toolbar;
  }
}

TEST(MainLayout, WidthIsAtLeast510) {
  EXPECT_EQ(ClientWidthFor(0), 510);
  EXPECT_EQ(ClientWidthFor(509), 510);
  EXPECT_EQ(ClientWidthFor(510), 510);
  EXPECT_EQ(ClientWidthFor(2000), 2000);
  EXPECT_EQ(ClientWidthFor(-100), 510);
}

}  // namespace
}  // namespace kelvaro::desktop
