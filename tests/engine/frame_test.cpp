#include "engine/frame.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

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

Settings FrameSettingsFor(int left, int right, int top, int bottom) {
  Settings s;
  s.Frame.doFrame = 1;
  s.Frame.solidLeft = left;
  s.Frame.solidRight = right;
  s.Frame.solidTop = top;
  s.Frame.solidBottom = bottom;
  return s;
}

TEST(Frame, SidesMeetAlongTheirDiagonals) {
  Settings s = FrameSettingsFor(10, 20, 30, 40);
  s.Frame.solidTopColor = "FF0000";
  s.Frame.solidRightColor = "00FF00";
  s.Frame.solidBottomColor = "0000FF";
  s.Frame.solidLeftColor = "FFFF00";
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
  for (const Probe& p : probes) {
    EXPECT_EQ(pixelAt(out.get(), p.x, p.y), p.expected) << p.x << "," << p.y;
  }
}

TEST(Frame, HalfOpacityDarkensEvenlyWithoutDarkerDiagonals) {
  Settings s = FrameSettingsFor(10, 10, 10, 10);
  s.Frame.solidOpacity = 128;
  Bitmap out = ApplyFrame(support::solidBitmap(40, 30, {255, 255, 255}), s);
  ASSERT_TRUE(out);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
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
    Settings s = FrameSettingsFor(c.width, c.width, c.width, c.width);
    s.Frame.doFrame = c.type;
    Bitmap grey = support::solidBitmap(6, 4, kGrey, 8);
    Bitmap out = ApplyFrame(std::move(grey), s);
    ASSERT_TRUE(out);
    EXPECT_EQ(FreeImage_GetBPP(out.get()), c.expectedBpp);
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
  EXPECT_EQ(To24Bits(std::move(colour)).get(), raw);
  const Bitmap widened = To24Bits(support::solidBitmap(6, 4, kGrey, 8));
  ASSERT_TRUE(widened);
  EXPECT_EQ(FreeImage_GetBPP(widened.get()), 24u);
  EXPECT_FALSE(To24Bits(Bitmap()));

  const auto unconvertible = [] { return Bitmap(FreeImage_AllocateT(FIT_FLOAT, 6, 4)); };
  ASSERT_TRUE(unconvertible());
  EXPECT_FALSE(To24Bits(unconvertible()));
  Settings s = FrameSettingsFor(1, 1, 1, 1);
  EXPECT_FALSE(ApplyFrame(unconvertible(), s));
  s.Watermark.doWatermark = 2;
  EXPECT_FALSE(ApplyWatermark(unconvertible(), s, Job{}, nullptr));
}

}  // namespace
}  // namespace kelvaro::engine
