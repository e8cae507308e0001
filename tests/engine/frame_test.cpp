/*
 * Checks the solid frame step. ApplyFrame paints four coloured sides that meet along corner
 * diagonals and blends them at the set opacity. Its output is held against FramedWhole, a
 * reference that draws the border on a canvas of the whole picture and composites it. BorderStrips
 * is checked for the rectangles it gives, other frame types for only bringing the picture to 24
 * bits, and To24Bits for passing 24-bit bitmaps through and failing on what FreeImage cannot
 * convert.
 */
#include "engine/frame.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bitmap_bytes.h"
#include "engine/drawing_bitmap.h"
#include "engine/watermark.h"
#include "engine/watermark_fixtures.h"

namespace kelvaro::engine {
namespace {

using support::pixelAt;
using support::Rgb;

constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};

// A solid frame with the given side widths in pixels; side colours and opacity stay at the
// FrameSettings defaults unless a test sets them.
FrameSettings FrameSettingsFor(int left, int right, int top, int bottom) {
  FrameSettings s;
  s.doFrame = FrameType::Solid;
  s.solidLeft = left;
  s.solidRight = right;
  s.solidTop = top;
  s.solidBottom = bottom;
  return s;
}

TEST(Frame, SidesMeetAlongTheirDiagonals) {
  FrameSettings s = FrameSettingsFor(10, 20, 30, 40);
  s.solidTopColor = "FF0000";
  s.solidRightColor = "00FF00";
  s.solidBottomColor = "0000FF";
  s.solidLeftColor = "FFFF00";
  // Sides 10, 20, 30, 40 on 200 x 100 leave the grey inside at x 10 to 179 and y 30 to 59 (200 -
  // 20 = 180, 100 - 40 = 60), so the probes (10,30) and (179,59) are its corners.
  Bitmap out = ApplyFrame(support::solidBitmap(200, 100, kGrey), s);
  ASSERT_TRUE(out);
  EXPECT_EQ(FreeImage_GetWidth(out.get()), 200u);
  EXPECT_EQ(FreeImage_GetHeight(out.get()), 100u);
  EXPECT_EQ(FreeImage_GetBPP(out.get()), 24u);

  struct Probe {
    int x, y;
    Rgb expected;
  };
  // The top-left diagonal runs from (0,0) to (10,30), the top-right one from
  // (200,0) to (180,30), the bottom ones to (10,60) and (180,60).
  const Probe probes[] = {
      {100, 0, kRed},     {100, 29, kRed},    {8, 5, kRed},      {185, 3, kRed},
      {2, 25, kYellow},   {5, 45, kYellow},   {0, 90, kYellow},  {2, 64, kYellow},
      {195, 25, kGreen},  {190, 45, kGreen},  {199, 70, kGreen}, {199, 10, kGreen},
      {100, 60, kBlue},   {100, 99, kBlue},   {15, 95, kBlue},   {175, 70, kBlue},
      {10, 30, kGrey},    {100, 50, kGrey},   {179, 59, kGrey},  {100, 30, kGrey},
  };
  // Probes near a diagonal show which side wins: the top-left diagonal lies at x = y / 3, so at y
  // = 5 it is near x = 1.7 and (8,5) is red, while at y = 25 it is near x = 8.3 and (2,25) is
  // yellow.
  for (const Probe& p : probes) {
    EXPECT_EQ(pixelAt(out.get(), p.x, p.y), p.expected) << p.x << "," << p.y;
  }
}

TEST(Frame, HalfOpacityDarkensEvenlyWithoutDarkerDiagonals) {
  FrameSettings s = FrameSettingsFor(10, 10, 10, 10);
  // Opacity 128 of 255 leaves white at about 127 with equal channels; the tolerance of one allows
  // for rounding.
  s.solidOpacity = 128;
  Bitmap out = ApplyFrame(support::solidBitmap(40, 30, {255, 255, 255}), s);
  ASSERT_TRUE(out);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Ten-pixel sides on 40 x 30 leave the inside at x 10 to 29 and y 10 to 19; checking every
      // border pixel, corners included, shows that no pixel where two sides meet is blended twice.
      const bool border = x < 10 || x >= 30 || y < 10 || y >= 20;
      const Rgb p = pixelAt(out.get(), x, y);
      if (border) {
        EXPECT_NEAR(p.r, 127, 1) << x << "," << y;
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.r, p.b);
      } else {
        EXPECT_EQ(p, (Rgb{255, 255, 255})) << x << "," << y;
      }
    }
  }
}

// A picture with every byte different from its neighbours, so any pixel
// blended twice, missed or shifted shows.
Bitmap Pattern(int width, int height, int bpp) {
  Bitmap img = support::solidBitmap(width, height, kGrey, bpp);
  const unsigned lineBytes = FreeImage_GetLine(img.get());
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(img.get(), y);
    // Bytes step by 5 along a line and by 17 from row to row, wrapping at 256; the loop runs over
    // FreeImage_GetLine bytes, so 8-, 24- and 32-bit lines are all filled.
    for (unsigned i = 0; i < lineBytes; ++i) line[i] = static_cast<BYTE>(i * 5 + y * 17 + 9);
  }
  return img;
}

// The straightforward frame: the border drawn on a canvas of the whole
// picture and blended over all of it.
Bitmap FramedWhole(Bitmap img, const FrameSettings& f) {
  // Converted first, so the reference starts from the same 24-bit depth the frame step works on.
  img = To24Bits(std::move(img));
  const int width = static_cast<int>(FreeImage_GetWidth(img.get()));
  const int height = static_cast<int>(FreeImage_GetHeight(img.get()));
  // The border is drawn over the full rectangle, and a failed drawing or overlay gives nullptr,
  // which the test's ASSERT_TRUE catches.
  const auto border = DrawBorder(f, width, height, {0, 0, width, height});
  if (!border) return nullptr;
  const Bitmap overlay = BitmapFromDrawing(*border);
  if (!overlay) return nullptr;
  // FreeImage_Composite puts the overlay in front of img by the overlay's alpha; the returned
  // Bitmap owns the new result.
  return Bitmap(FreeImage_Composite(overlay.get(), FALSE, nullptr, img.get()));
}

TEST(Frame, StripsGiveThePixelsOfTheWholeBorderBlendedOverTheWholePicture) {
  const struct {
    int width, height, bpp;
    int left, right, top, bottom, opacity;
  } cases[] = {
      {200, 100, 24, 10, 20, 30, 40, 255}, {201, 99, 24, 40, 40, 60, 60, 200},
      {37, 23, 24, 7, 3, 5, 1, 200},       {37, 23, 8, 7, 3, 5, 1, 128},
      {37, 23, 32, 7, 3, 5, 1, 200},       {9, 7, 24, 0, 4, 0, 3, 255},
      {9, 7, 24, 6, 6, 5, 5, 200},         {9, 7, 24, 20, 1, 9, 2, 200},
      {9, 7, 24, -3, 2, -1, 2, 200},       {1, 1, 24, 1, 1, 1, 1, 200},
      {64, 48, 24, 12, 12, 12, 12, 0},
  };
  // The cases span 8-, 24- and 32-bit input, odd sizes, sides of width zero, negative or wider
  // than the picture, a 1 x 1 picture and opacity 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.bpp) + " bits, sides " + std::to_string(c.left) + " " +
                 std::to_string(c.right) + " " + std::to_string(c.top) + " " +
                 std::to_string(c.bottom) + ", opacity " + std::to_string(c.opacity));
    FrameSettings s = FrameSettingsFor(c.left, c.right, c.top, c.bottom);
    s.solidOpacity = c.opacity;
    s.solidTopColor = "FF2010";
    s.solidRightColor = "20FF10";
    s.solidBottomColor = "1020FF";
    s.solidLeftColor = "FFFF00";
    // A fresh Pattern goes into each call, because each call takes its own bitmap, and each side
    // has its own colour so strips given to the wrong side would differ.
    const Bitmap expected = FramedWhole(Pattern(c.width, c.height, c.bpp), s);
    ASSERT_TRUE(expected);
    const Bitmap out = ApplyFrame(Pattern(c.width, c.height, c.bpp), s);
    ASSERT_TRUE(out);
    EXPECT_EQ(FreeImage_GetBPP(out.get()), FreeImage_GetBPP(expected.get()));
    EXPECT_EQ(support::LineBytes(out.get()), support::LineBytes(expected.get()));
  }
}

// Strips read as x, y, width, height: top and bottom take the full width, left and right only the
// rows between them, so no pixel lies in two strips. With top 30 and bottom 40 the sides cover
// rows 30 to 59; where sides overlap, the earlier strip keeps the pixels, as 150 + 150 on 200
// leaves the right side 50 wide.
TEST(BorderStrips, CoverEachSideOnceAndNothingElse) {
  const struct {
    const char* name;
    int left, right, top, bottom;
    std::vector<Strip> expected;
  } cases[] = {
      {"every side", 10, 20, 30, 40, {{0, 0, 200, 30}, {0, 60, 200, 40}, {0, 30, 10, 30}, {180, 30, 20, 30}}},
      {"no side", 0, 0, 0, 0, {}},
      {"top only", 0, 0, 5, 0, {{0, 0, 200, 5}}},
      {"negative sides lie off the picture", -5, 3, -2, 0, {{197, 0, 3, 100}}},
      {"sides wider than the picture", 150, 150, 0, 0, {{0, 0, 150, 100}, {150, 0, 50, 100}}},
      {"top and bottom taller than the picture", 0, 0, 80, 80, {{0, 0, 200, 80}, {0, 80, 200, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameSettings s = FrameSettingsFor(c.left, c.right, c.top, c.bottom);
    EXPECT_EQ(BorderStrips(s, 200, 100), c.expected);
  }
}

TEST(Frame, TypesOtherThanSolidOnlyBringTheImageTo24Bits) {
  struct Case {
    const char* name;
    int8_t type;
    int width;
    unsigned expectedBpp;
  };
  const Case cases[] = {
      {"no frame keeps the depth", 0, 5, 8},
      {"unknown type", 2, 5, 24},
      {"solid frame without width", 1, 0, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameSettings s = FrameSettingsFor(c.width, c.width, c.width, c.width);
    // The type goes in as a raw int8_t cast to FrameType, so 2 stands for a value with no known
    // frame; the 8-bit grey input shows whether the step converted.
    s.doFrame = static_cast<FrameType>(c.type);
    Bitmap grey = support::solidBitmap(6, 4, kGrey, 8);
    Bitmap out = ApplyFrame(std::move(grey), s);
    ASSERT_TRUE(out);
    EXPECT_EQ(FreeImage_GetBPP(out.get()), c.expectedBpp);
    // The pixels stay grey in every case, so no border is drawn even where widths are set.
    for (auto [x, y] : {std::pair{0, 0}, {5, 3}, {2, 2}}) {
      EXPECT_EQ(pixelAt(out.get(), x, y), kGrey);
    }
  }
}

// The frame and the watermark bring the image to 24 bits first. A picture
// FreeImage cannot convert (a floating-point one) fails the step, as any
// failed conversion does, rather than going on at a depth the step does not
// draw on.
TEST(To24Bits, KeepsTwentyFourBitsConvertsTheRestAndFailsWithNoImage) {
  Bitmap colour = support::solidBitmap(6, 4, kGrey, 24);
  FIBITMAP* const raw = colour.get();
  // A 24-bit input comes back as the same FIBITMAP, not a copy.
  EXPECT_EQ(To24Bits(std::move(colour)).get(), raw);
  const Bitmap widened = To24Bits(support::solidBitmap(6, 4, kGrey, 8));
  ASSERT_TRUE(widened);
  EXPECT_EQ(FreeImage_GetBPP(widened.get()), 24u);
  EXPECT_FALSE(To24Bits(Bitmap()));

  // A lambda makes a new float bitmap for each call, since each function takes ownership of the
  // one it gets.
  const auto unconvertible = [] { return Bitmap(FreeImage_AllocateT(FIT_FLOAT, 6, 4)); };
  ASSERT_TRUE(unconvertible());
  EXPECT_FALSE(To24Bits(unconvertible()));
  const FrameSettings frame = FrameSettingsFor(1, 1, 1, 1);
  EXPECT_FALSE(ApplyFrame(unconvertible(), frame));
  WatermarkSettings watermark;
  watermark.doWatermark = WatermarkType::Image;
  EXPECT_FALSE(ApplyWatermark(unconvertible(), watermark, frame, Job{}, nullptr));
}

}  // namespace
}  // namespace kelvaro::engine
