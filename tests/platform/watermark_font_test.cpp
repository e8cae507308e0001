#include "platform/watermark_font.h"

#include <gtest/gtest.h>

namespace kelvaro::platform {
namespace {

TEST(WatermarkFont, ArialIsServedByItsMetricCompatibleAlias) {
  auto font = LoadWatermarkFont("Arial", 14, true, false, true, false);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->face, "Arial");
  EXPECT_EQ(font->family, "Liberation Sans");
  EXPECT_EQ(font->points, 14);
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

TEST(WatermarkFont, RefusesSizesBelowOnePoint) {
  EXPECT_EQ(LoadWatermarkFont("Arial", 0, false, false, false, false), nullptr);
  EXPECT_EQ(LoadWatermarkFont("Arial", -3, false, false, false, false), nullptr);
  ASSERT_NE(LoadWatermarkFont("Arial", 1, false, false, false, false), nullptr);
}

}  // namespace
}  // namespace kelvaro::platform
