#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kClear{0, 0, 0, 0};

void ExpectNear(Color actual, Color expected, int tolerance = 1) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST(Canvas, StartsTransparentOrFilled) {
  auto clear = Canvas::Create(3, 2);
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->width(), 3);
  EXPECT_EQ(clear->height(), 2);
  EXPECT_EQ(clear->pixel(2, 1), kClear);

  auto filled = Canvas::Create(3, 2, Color{10, 20, 30, 255});
  ASSERT_TRUE(filled);
  EXPECT_EQ(filled->pixel(0, 0), (Color{10, 20, 30, 255}));
  EXPECT_EQ(filled->pixel(2, 1), (Color{10, 20, 30, 255}));
}

TEST(Canvas, RefusesSizesCairoCannotHold) {
  EXPECT_FALSE(Canvas::Create(0, 5));
  EXPECT_FALSE(Canvas::Create(5, -1));
  EXPECT_FALSE(Canvas::Create(40000, 1));
}

TEST(Canvas, ColorValueUnpacksRedGreenBlueAlpha) {
  EXPECT_EQ(ColorFromValue(0x80FF2010u), (Color{0x10, 0x20, 0xFF, 0x80}));
}

TEST(Canvas, FloodFillStopsAtOtherColours) {
  // A wall at x = 2 splits a 5 x 3 picture; only the left part is filled.
  auto canvas = Canvas::Create(5, 3);
  ASSERT_TRUE(canvas);
  for (int y = 0; y < 3; ++y) canvas->setPixel(2, y, kBlue);
  canvas->floodFill(1, 1, kRed);
  EXPECT_EQ(canvas->pixel(0, 0), kRed);
  EXPECT_EQ(canvas->pixel(1, 2), kRed);
  EXPECT_EQ(canvas->pixel(2, 1), kBlue);
  EXPECT_EQ(canvas->pixel(3, 1), kClear);
  EXPECT_EQ(canvas->pixel(4, 2), kClear);
}

TEST(Canvas, FloodFillFollowsWindingRegions) {
  // A U-shaped wall: the region below the wall reaches up both sides.
  //   . # . # .
  //   . # . # .
  //   . # # # .
  //   . . . . .
  auto canvas = Canvas::Create(5, 4);
  ASSERT_TRUE(canvas);
  for (auto [x, y] : {std::pair{1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 1}, {3, 0}}) {
    canvas->setPixel(x, y, kBlue);
  }
  canvas->floodFill(0, 0, Color{0, 255, 0, 128});
  EXPECT_EQ(canvas->pixel(4, 0).a, 128);
  EXPECT_EQ(canvas->pixel(2, 3).a, 128);
  EXPECT_EQ(canvas->pixel(2, 0), kClear);  // inside the U
  EXPECT_EQ(canvas->pixel(2, 1), kClear);
}

TEST(Canvas, FloodFillIgnoresSeedsOutside) {
  auto canvas = Canvas::Create(2, 2);
  ASSERT_TRUE(canvas);
  canvas->floodFill(-1, 0, kRed);
  canvas->floodFill(0, 2, kRed);
  EXPECT_EQ(canvas->pixel(0, 0), kClear);
}

TEST(Canvas, DrawImageAtConstantOpacity) {
  auto red = Canvas::Create(2, 2, kRed);
  ASSERT_TRUE(red);

  auto onBlue = Canvas::Create(4, 4, kBlue);
  ASSERT_TRUE(onBlue);
  onBlue->drawImage(*red, 1, 1, 128);
  ExpectNear(onBlue->pixel(1, 1), {128, 0, 127, 255});
  ExpectNear(onBlue->pixel(2, 2), {128, 0, 127, 255});
  EXPECT_EQ(onBlue->pixel(0, 0), kBlue);
  EXPECT_EQ(onBlue->pixel(3, 3), kBlue);

  auto onClear = Canvas::Create(2, 2);
  ASSERT_TRUE(onClear);
  onClear->drawImage(*red, 0, 0, 128);
  ExpectNear(onClear->pixel(0, 0), {255, 0, 0, 128});

  auto full = Canvas::Create(2, 2, kBlue);
  ASSERT_TRUE(full);
  full->drawImage(*red, 0, 0, 255);
  EXPECT_EQ(full->pixel(1, 0), kRed);
}

TEST(Canvas, APixelFilterReplacesWhatItCovers) {
  const PixelFilter swap = [](Color c) { return Color{c.b, c.g, c.r, c.a}; };
  constexpr Color kGreen{0, 255, 0, 255};
  struct Case {
    const char* name;
    uint8_t sourceAlpha;
    uint8_t opacity;
    Color expected;  // on opaque green, which plays no part
  };
  const Case cases[] = {
      {"opaque", 255, 255, {0, 0, 255, 255}},
      {"the opacity scales the alpha", 255, 128, {0, 0, 255, 128}},
      {"the source's own alpha", 128, 255, {0, 0, 255, 128}},
      {"both", 128, 128, {0, 0, 255, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = Canvas::Create(2, 2, Color{255, 0, 0, c.sourceAlpha});
    auto target = Canvas::Create(3, 3, kGreen);
    ASSERT_TRUE(source && target);
    target->drawImage(*source, 2, -1, c.opacity, swap);  // only (2, 0) is covered
    ExpectNear(target->pixel(2, 0), c.expected);
    EXPECT_EQ(target->pixel(1, 0), kGreen);
    EXPECT_EQ(target->pixel(2, 1), kGreen);
  }
}

TEST(Canvas, RectanglesAndPolygonsFillTheirInsideOnly) {
  auto canvas = Canvas::Create(20, 20);
  ASSERT_TRUE(canvas);
  canvas->fillRectangle(2, 2, 4, 3, kRed);
  EXPECT_EQ(canvas->pixel(2, 2), kRed);
  EXPECT_EQ(canvas->pixel(5, 4), kRed);
  EXPECT_EQ(canvas->pixel(6, 4), kClear);
  EXPECT_EQ(canvas->pixel(5, 5), kClear);

  // The triangle (10,10) (20,10) (20,20) lies above-right of its diagonal.
  const Point triangle[] = {{10, 10}, {20, 10}, {20, 20}};
  canvas->fillPolygon(triangle, kBlue);
  EXPECT_EQ(canvas->pixel(18, 12), kBlue);
  EXPECT_EQ(canvas->pixel(12, 18), kClear);
  const Color onDiagonal = canvas->pixel(15, 15);
  EXPECT_GT(onDiagonal.a, 0);  // antialiased edge
  EXPECT_LT(onDiagonal.a, 255);
}

TEST(Canvas, FillCoversEverything) {
  auto canvas = Canvas::Create(3, 3);
  ASSERT_TRUE(canvas);
  canvas->fill(Color{0, 0, 0, 64});
  EXPECT_EQ(canvas->pixel(0, 0).a, 64);
  EXPECT_EQ(canvas->pixel(2, 2).a, 64);
}

class CanvasText : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = LoadWatermarkFont("Arial", 14, false, false, false, false);
    ASSERT_TRUE(font_);
  }
  std::set<int> Alphas(const Canvas& canvas) {
    std::set<int> alphas;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) alphas.insert(canvas.pixel(x, y).a);
    return alphas;
  }
  std::unique_ptr<WatermarkFont> font_;
};

TEST_F(CanvasText, MeasuresLinesInBothModes) {
  auto canvas = Canvas::Create(10, 10);
  ASSERT_TRUE(canvas);
  const TextExtent raster = canvas->measureText(*font_, "Hello", TextMode::Raster);
  const TextExtent vector = canvas->measureText(*font_, "Hello", TextMode::Vector);
  const TextExtent longer = canvas->measureText(*font_, "Hello, world", TextMode::Raster);
  EXPECT_GT(raster.width, 20);
  EXPECT_EQ(raster.width, static_cast<int>(raster.width));
  EXPECT_GE(raster.height, font_->pixelSize);
  EXPECT_LT(raster.height, 2 * font_->pixelSize);
  EXPECT_NEAR(vector.width, raster.width, 4);
  EXPECT_GT(longer.width, raster.width);

  auto bold = LoadWatermarkFont("Arial", 14, true, false, false, false);
  ASSERT_TRUE(bold);
  EXPECT_GT(canvas->measureText(*bold, "Hello", TextMode::Raster).width, raster.width);
}

TEST_F(CanvasText, RasterTextHasHardEdgesVectorTextIsSmoothed) {
  auto decorated = LoadWatermarkFont("Arial", 14, false, true, true, true);
  ASSERT_TRUE(decorated);
  for (const WatermarkFont* font : {font_.get(), decorated.get()}) {
    SCOPED_TRACE(font->underline ? "underlined, struck out, italic" : "regular");
    auto raster = Canvas::Create(80, 30);
    auto vector = Canvas::Create(80, 30);
    ASSERT_TRUE(raster && vector);
    raster->drawText(*font, 2.0, 2.0, "Wave", kWhite, TextMode::Raster);
    vector->drawText(*font, 2.0, 2.0, "Wave", kWhite, TextMode::Vector);
    EXPECT_EQ(Alphas(*raster), (std::set<int>{0, 255}));
    EXPECT_GT(Alphas(*vector).size(), 2u);
  }
}

TEST_F(CanvasText, UnderlineAndStrikeOutAddBars) {
  auto decorated = LoadWatermarkFont("Arial", 14, false, false, true, true);
  ASSERT_TRUE(decorated);
  auto count = [](const WatermarkFont& font) {
    auto canvas = Canvas::Create(80, 30);
    canvas->drawText(font, 2.0, 2.0, "nn nn", kWhite, TextMode::Raster);
    int inked = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 80; ++x) inked += canvas->pixel(x, y).a > 0;
    return inked;
  };
  EXPECT_GT(count(*decorated), count(*font_) + 20);
}

TEST_F(CanvasText, RasterTextOnABackgroundBox) {
  auto canvas = Canvas::Create(100, 40);
  ASSERT_TRUE(canvas);
  const TextExtent size = canvas->measureText(*font_, "Box", TextMode::Raster);
  canvas->drawTextOnBackground(*font_, 5, 5, "Box", kRed, Color{0, 0, 255, 100});
  // The box's corner pixels hold the background as given, not blended.
  EXPECT_EQ(canvas->pixel(5, 5).a, 100);
  EXPECT_EQ(canvas->pixel(5 + static_cast<int>(size.width) - 1, 5 + static_cast<int>(size.height) - 1).a, 100);
  EXPECT_EQ(canvas->pixel(4, 5), kClear);
  EXPECT_EQ(canvas->pixel(5 + static_cast<int>(size.width), 5), kClear);
  bool sawText = false;
  for (int y = 5; y < 5 + size.height; ++y)
    for (int x = 5; x < 5 + size.width; ++x) sawText = sawText || canvas->pixel(x, y) == kRed;
  EXPECT_TRUE(sawText);
}

TEST_F(CanvasText, InvalidUtf8IsDrawnNotRejected) {
  auto canvas = Canvas::Create(10, 10);
  ASSERT_TRUE(canvas);
  EXPECT_GT(canvas->measureText(*font_, "a\xFF\xFE" "b", TextMode::Raster).width, 0);
}

}  // namespace
}  // namespace kelvaro::platform
