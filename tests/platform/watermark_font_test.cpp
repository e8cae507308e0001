/*
 * Checks that LoadWatermarkFont finds an installed family for a face name however it is spelt and
 * passes the requested size and styles through. It returns null for faces that only a generic
 * fallback would match, and for sizes outside 1 to kMaxWatermarkFontPoints.
 */
#include "platform/watermark_font.h"

#include <gtest/gtest.h>

namespace kelvaro::platform {
namespace {

TEST(WatermarkFont, ArialIsServedByItsMetricCompatibleAlias) {
  // The four flags are bold, italic, underline and strike-out, in that order, as the expectations
  // below show.
  auto font = LoadWatermarkFont("Arial", 14, true, false, true, false);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->face, "Arial");
  EXPECT_EQ(font->family, "Liberation Sans");
  EXPECT_EQ(font->points, 14);
  // 19 pixels for 14 points matches 14 × 96 / 72 = 18.67 rounded.
  EXPECT_EQ(font->pixelSize, 19);
  EXPECT_TRUE(font->bold);
  EXPECT_FALSE(font->italic);
  EXPECT_TRUE(font->underline);
  EXPECT_FALSE(font->strikeOut);
}

TEST(WatermarkFont, AcceptsInstalledFamiliesWhateverTheirSpelling) {
  for (const char* face : {"Liberation Sans", "liberation sans", "LiberationSans", "arial",
                           "Times New Roman", "Courier New"}) {
    EXPECT_NE(LoadWatermarkFont(face, 10, false, true, false, true), nullptr) << face;
  }
}

TEST(WatermarkFont, RefusesFacesOnlyAGenericFallbackWouldServe) {
  for (const char* face : {"Nonsense Font Qzx", "sans-serif", ""}) {
    EXPECT_EQ(LoadWatermarkFont(face, 14, false, false, false, false), nullptr) << face;
  }
}

TEST(WatermarkFont, RefusesSizesNoStampCouldUse) {
  for (int points : {0, -3, kMaxWatermarkFontPoints + 1, 2000000000}) {
    EXPECT_EQ(LoadWatermarkFont("Arial", points, false, false, false, false), nullptr) << points;
  }
  for (int points : {1, kMaxWatermarkFontPoints}) {
    auto font = LoadWatermarkFont("Arial", points, false, false, false, false);
    ASSERT_NE(font, nullptr) << points;
    // Even the largest size must keep a pixel size that fits a signed 16-bit value.
    EXPECT_LE(font->pixelSize, 32767);
  }
}

}  // namespace
}  // namespace kelvaro::platform
