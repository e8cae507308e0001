// The placement and layout rules of the watermark, without any drawing.
#include <gtest/gtest.h>

#include "engine/watermark.h"

namespace kelvaro::engine {
namespace {

// Frame sides are 10 left, 20 right, 30 top and 40 bottom on a 200 x 100 image, so the inner area
// is at (10, 30), 200 - 10 - 20 = 170 wide and 100 - 30 - 40 = 30 high.
TEST(WatermarkArea, IsTheImageUnlessInsideAFrame) {
  FrameSettings frame;
  frame.solidLeft = 10;
  frame.solidRight = 20;
  frame.solidTop = 30;
  frame.solidBottom = 40;
  frame.doFrame = FrameType::None;
  // With no frame drawn, even the frame boundary means the whole picture.
  EXPECT_EQ(PlacementArea(Boundary::Frame, frame, 200, 100), (Area{0, 0, 200, 100}));
  frame.doFrame = FrameType::Solid;
  EXPECT_EQ(PlacementArea(Boundary::Image, frame, 200, 100), (Area{0, 0, 200, 100}));
  EXPECT_EQ(PlacementArea(Boundary::Frame, frame, 200, 100), (Area{10, 30, 170, 30}));
  // A boundary value beyond the named ones also gives the whole picture.
  EXPECT_EQ(PlacementArea(static_cast<Boundary>(2), frame, 200, 100), (Area{0, 0, 200, 100}));
}

TEST(WatermarkFit, CutsTheRightAndBottomToTheAreaLessTheOffset) {
  const Area area{0, 0, 200, 100};
  struct Case {
    Extent stamp;
    int x, y;
    std::optional<Extent> expected;
  };
  // Each side keeps min(side, area side - offset). For example, 300 wide at x = 10 becomes 200 -
  // 10 = 190, and x = -30 gives 230 of room. When the room is zero or less the result is nullopt.
  const Case cases[] = {
      {{50, 20}, 10, 10, Extent{50, 20}},
      {{300, 20}, 10, 10, Extent{190, 20}},   // wider than the image
      {{50, 95}, 10, 10, Extent{50, 90}},
      {{190, 90}, 10, 10, Extent{190, 90}},   // exactly fits
      {{50, 20}, 200, 10, std::nullopt},      // offset leaves no room
      {{50, 20}, 10, 150, std::nullopt},
      {{250, 20}, -30, 0, Extent{230, 20}},   // negative offsets widen the room
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitToArea(c.stamp, area, c.x, c.y), c.expected)
        << c.stamp.width << "x" << c.stamp.height << " at " << c.x << "," << c.y;
  }
}

TEST(WatermarkPlace, NinePositionsInTheImageAndInsideTheFrame) {
  const Area image{0, 0, 200, 100};
  const Area framed{10, 30, 170, 30};
  const Extent stamp{20, 10};
  struct Case {
    int position;
    Spot inImage;
    Spot inFrame;
  };
  // Positions 0 to 8 run by rows from the top left. A stamp at an edge sits the offset in from
  // that edge, and a centred axis ignores its offset. In the frame, top right is 10 + 170 - 20 - 5
  // = 155 and the middle row is 30 + (30 - 10) / 2 = 40. Values 9 and -1 give the area's origin
  // with no offset.
  const Case cases[] = {
      {0, {5, 3}, {15, 33}},   {1, {90, 3}, {85, 33}},   {2, {175, 3}, {155, 33}},
      {3, {5, 45}, {15, 40}},  {4, {90, 45}, {85, 40}},  {5, {175, 45}, {155, 40}},
      {6, {5, 87}, {15, 47}},  {7, {90, 87}, {85, 47}},  {8, {175, 87}, {155, 47}},
      {9, {0, 0}, {10, 30}},   {-1, {0, 0}, {10, 30}},
  };
  for (const Case& c : cases) {
    const auto position = static_cast<Position>(c.position);
    EXPECT_EQ(PlaceInArea(position, image, 5, 3, stamp), c.inImage) << c.position;
    EXPECT_EQ(PlaceInArea(position, framed, 5, 3, stamp), c.inFrame) << c.position;
  }
}

TEST(WatermarkPlace, DefaultsAndFrameCorner) {
  // Bottom right with offsets 10: the stamp ends 10 pixels in from both edges.
  const Spot corner = PlaceInArea(Position::BottomRight, {0, 0, 640, 480}, 10, 10, {120, 18});
  // The far corner is checked rather than the origin: 640 - 10 - 120 = 510, so the stamp ends at
  // 630.
  EXPECT_EQ(corner.x + 120, 630);
  EXPECT_EQ(corner.y + 18, 470);
  // A 20-pixel frame on every side with top-left offsets of 10.
  EXPECT_EQ(PlaceInArea(Position::TopLeft, {20, 20, 160, 60}, 10, 10, {30, 10}), (Spot{30, 30}));
  // Centred with an odd remainder: the division drops it.
  EXPECT_EQ(PlaceInArea(Position::MiddleCenter, {0, 0, 201, 101}, 10, 10, {20, 10}),
            (Spot{90, 45}));
}

TEST(WatermarkClip, KeepsWhatLiesOnThePicture) {
  struct Case {
    const char* name;
    Spot spot;
    Extent stamp;
    std::optional<Clip> expected;
  };
  // A Clip holds the start inside the stamp, the size copied and the spot on the picture. At (-5,
  // -3) the first 5 columns and 3 rows fall off, leaving 15 x 7 copied to (0, 0). A stamp with no
  // overlap gives nullopt.
  const Case cases[] = {
      {"inside", {5, 3}, {20, 10}, Clip{{0, 0}, {20, 10}, {5, 3}}},
      {"past the left and top", {-5, -3}, {20, 10}, Clip{{5, 3}, {15, 7}, {0, 0}}},
      {"wider than the picture, centred", {-25, 40}, {250, 10}, Clip{{25, 0}, {200, 10}, {0, 40}}},
      {"past the right and bottom", {190, 95}, {20, 10}, Clip{{0, 0}, {10, 5}, {190, 95}}},
      {"wholly off to the left", {-30, 0}, {20, 10}, std::nullopt},
      {"wholly below", {0, 100}, {20, 10}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipToImage(c.spot, c.stamp, 200, 100), c.expected) << c.name;
  }
}

// Settings are 32-bit numbers of any value; their sums used to overflow,
// which the sanitizer build aborted on and the release build turned into a
// stamp silently left out.
TEST(WatermarkPlace, ExtremeSettingsGiveADefinedPlacement) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  struct Case {
    const char* name;
    int left, top, right, bottom;  // frame sides, with the frame boundary
    int position, x, y;
    std::optional<Clip> expected;
  };
  // A frame side at the minimum gives the same spots as the bare 200 x 100 picture, with top right
  // at 200 - 20 - 10 = 170. Sides or offsets at the maximum stamp nothing, and so do both offsets
  // at the minimum at top left or bottom right. Top centre ignores its x offset, so it still lands
  // at 90.
  const Case cases[] = {
      {"frame's left side at the minimum, top right", kMin, 0, 0, 0, 2, 10, 10,
       Clip{{0, 0}, {20, 10}, {170, 10}}},
      {"every frame side at the minimum, centred", kMin, kMin, kMin, kMin, 4, 10, 10,
       Clip{{0, 0}, {20, 10}, {90, 45}}},
      {"every frame side at the maximum", kMax, kMax, kMax, kMax, 0, 10, 10, std::nullopt},
      {"offsets at the maximum", 0, 0, 0, 0, 0, kMax, kMax, std::nullopt},
      {"offsets at the minimum, top left", 0, 0, 0, 0, 0, kMin, kMin, std::nullopt},
      {"offsets at the minimum, bottom right", 0, 0, 0, 0, 8, kMin, kMin, std::nullopt},
      {"x offset at the minimum, top centre", 0, 0, 0, 0, 1, kMin, 3,
       Clip{{0, 0}, {20, 10}, {90, 3}}},
  };
  for (const Case& c : cases) {
    FrameSettings frame;
    frame.doFrame = FrameType::Solid;
    frame.solidLeft = c.left;
    frame.solidTop = c.top;
    frame.solidRight = c.right;
    frame.solidBottom = c.bottom;
    EXPECT_EQ(PlaceStamp(Boundary::Frame, frame, static_cast<Position>(c.position), c.x, c.y,
                         {20, 10}, 200, 100),
              c.expected)
        << c.name;
  }
  // A stamp larger than any picture is cut to the area first, then centred.
  EXPECT_EQ(PlaceStamp(Boundary::Image, FrameSettings{}, Position::MiddleCenter, 0, 0,
                       {kMax, kMax}, 200, 100),
            (Clip{{0, 0}, {200, 100}, {0, 0}}));
}

// LayoutTextBlock takes the lines, the leading, then the padding, and its results stop at the ends
// of int. Padding of 1 << 30 on both sides of a 40-pixel line passes the maximum and gives kMax.
// Centring a kMax line in a kMin block gives (kMin - kMax) / 2 = -2147483647.5, which rounds to
// kMin.
TEST(WatermarkText, ExtremePaddingAndLeadingHoldAtTheEndsOfInt) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  using platform::TextExtent;
  const TextExtent one[] = {{40, 16}};
  const TextExtent two[] = {{40, 16}, {90, 16}};
  EXPECT_EQ(LayoutTextBlock(one, 0, 1 << 30), (TextBlock{kMax, kMax, 0}));
  EXPECT_EQ(LayoutTextBlock(one, 0, kMin), (TextBlock{kMin, kMin, 0}));
  // The third field is the step from one line to the next, 16 + leading, held at kMax here like
  // the height.
  EXPECT_EQ(LayoutTextBlock(two, kMax, 0), (TextBlock{90, kMax, kMax}));
  EXPECT_EQ(LayoutTextBlock(two, kMin, 0), (TextBlock{90, 16 + (16 + int64_t{kMin}), 16 + kMin}));
  EXPECT_EQ(AlignLine(TextAlignment::Right, 100, 40, kMin), kMax);
  EXPECT_EQ(AlignLine(TextAlignment::Right, kMin, 40, kMax), kMin);
  EXPECT_EQ(AlignLine(TextAlignment::Center, kMin, kMax, 0), kMin);
}

// The %EOL% marker matches in any letter case. A marker at the end leaves an empty last line, and
// with a space inside it the marker stays plain text.
TEST(WatermarkText, SplitsAtLineBreaksOfAnyCase) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitWatermarkLines("One line"), (Lines{"One line"}));
  EXPECT_EQ(SplitWatermarkLines("Short%EOL%Much longer"), (Lines{"Short", "Much longer"}));
  EXPECT_EQ(SplitWatermarkLines("a%eol%B%EoL%c"), (Lines{"a", "B", "c"}));
  EXPECT_EQ(SplitWatermarkLines("end%eol%"), (Lines{"end", ""}));
  EXPECT_EQ(SplitWatermarkLines("%eol%%eol%"), (Lines{"", "", ""}));
  EXPECT_EQ(SplitWatermarkLines("50% eol%"), (Lines{"50% eol%"}));
}

TEST(WatermarkText, BlockSizeFromItsLines) {
  using platform::TextExtent;
  const TextExtent twoOf16[] = {{40, 16}, {90, 16}};
  // Two 16-pixel lines with leading 5 give a step of 16 + 5 = 21 and a height of 21 + 16 = 37.
  // Padding 3 adds 6 to each side, giving 96 x 43.
  EXPECT_EQ(LayoutTextBlock(twoOf16, 5, 0), (TextBlock{90, 37, 21}));
  EXPECT_EQ(LayoutTextBlock(twoOf16, 5, 3), (TextBlock{96, 43, 21}));
  // Several lines are at least 10 pixels a side each; one line has no minimum.
  const TextExtent tinyLines[] = {{4, 6}, {3, 5}, {2, 7}};
  EXPECT_EQ(LayoutTextBlock(tinyLines, 0, 0), (TextBlock{10, 30, 10}));
  const TextExtent tinyLine[] = {{4, 6}};
  // One line is 4 + 2 × 2 = 8 wide and 6 + 4 = 10 high, and its step is 0 since the leading goes
  // unused.
  EXPECT_EQ(LayoutTextBlock(tinyLine, 5, 2), (TextBlock{8, 10, 0}));
}

TEST(WatermarkText, AlignsLinesInTheBlock) {
  struct Case {
    int alignment, block, line, padding, expected;
  };
  // Alignment 0 puts the line at the padding. Alignment 2 puts it at block - line - padding, so
  // 100 - 40 - 5 = 55. Alignment 1 centres it without the padding, and 3 gives 0.
  const Case cases[] = {
      {0, 100, 40, 5, 5},  {1, 100, 40, 5, 30}, {1, 100, 41, 5, 30},  // 29.5 rounds up
      {1, 100, 39, 5, 31},  // 30.5 rounds away from zero
      {2, 100, 40, 5, 55}, {3, 100, 40, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlignLine(static_cast<TextAlignment>(c.alignment), c.block, c.line, c.padding),
              c.expected)
        << c.alignment;
  }
}

// 76 and 149 are 0.299 and 0.587 of 255 with the fraction dropped. Alpha passes through unchanged,
// even at 0.
TEST(WatermarkImage, GreyKeepsAlphaAndIgnoresNothingButColour) {
  EXPECT_EQ(GreyPixel({255, 0, 0, 200}), (platform::Color{76, 76, 76, 200}));
  EXPECT_EQ(GreyPixel({0, 255, 0, 255}), (platform::Color{149, 149, 149, 255}));
  EXPECT_EQ(GreyPixel({255, 255, 255, 0}), (platform::Color{255, 255, 255, 0}));
}

}  // namespace
}  // namespace kelvaro::engine
