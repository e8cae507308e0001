// The watermark step on tiny pictures: what ends up where on the image.
#include "engine/watermark.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/watermark_fixtures.h"

namespace kelvaro::engine {
namespace {

using support::Box;
using support::changedBox;
using support::pixelAt;
using support::Rgb;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{128, 128, 128};
constexpr platform::Color kOpaqueRed{255, 0, 0, 255};

// A bitmap's size in the ints the pixel loops below count in.
struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

Size SizeOf(FIBITMAP* bitmap) {
  return {static_cast<int>(FreeImage_GetWidth(bitmap)), static_cast<int>(FreeImage_GetHeight(bitmap))};
}

// Each test stamps a picture file onto a plain picture and reads back which pixels changed. Every
// ApplyWatermark call is passed frame_ and job_, so a test that sets frame_ affects its later
// calls.
class ImageWatermark : public ::testing::Test {
 protected:
  // The position is cast straight to Position, 0 to 8 by rows from the top left. x and y become
  // the image offsets.
  WatermarkSettings StampSettings(const std::string& path, int position, int x, int y) {
    WatermarkSettings s;
    s.doWatermark = WatermarkType::Image;
    s.image = path;
    s.imagePosition = static_cast<Position>(position);
    s.imageXOffset = x;
    s.imageYOffset = y;
    return s;
  }
  // Stamps a white width x height picture and returns the box of non-white pixels, which is empty
  // when nothing was drawn. The picture must also keep its size.
  Box Stamped(const WatermarkSettings& s, int width = 200, int height = 100) {
    Bitmap out =
        ApplyWatermark(support::solidBitmap(width, height, kWhite), s, frame_, job_, nullptr);
    EXPECT_EQ(SizeOf(out.get()), (Size{width, height}));
    return changedBox(out.get(), kWhite);
  }
  support::TempDir dir_{"stamp"};
  FrameSettings frame_;  // no frame unless a test sets one
  Job job_;
};

TEST_F(ImageWatermark, NinePositionsInTheImageAndInsideTheFrame) {
  const std::string stamp = support::writeStampPng(dir_, "red.png", 20, 10, kOpaqueRed);
  struct Case {
    int position;
    int boundary;
    int left, top;
  };
  // A frame of 10, 20, 30 and 40 leaves a 170 x 30 area at (10, 30).
  const Case cases[] = {
      {0, 0, 5, 3},     {1, 0, 90, 3},    {2, 0, 175, 3},   {3, 0, 5, 45},   {4, 0, 90, 45},
      {5, 0, 175, 45},  {6, 0, 5, 87},    {7, 0, 90, 87},   {8, 0, 175, 87}, {0, 1, 15, 33},
      {1, 1, 85, 33},   {2, 1, 155, 33},  {3, 1, 15, 40},   {4, 1, 85, 40},  {5, 1, 155, 40},
      {6, 1, 15, 47},   {7, 1, 85, 47},   {8, 1, 155, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "position " << c.position << " boundary " << c.boundary);
    WatermarkSettings s = StampSettings(stamp, c.position, 5, 3);
    s.imageBoundary = static_cast<Boundary>(c.boundary);
    // Set in each pass. Cases with boundary 0 measure from the whole image and ignore it.
    frame_ = {FrameType::Solid, 10, 20, 30, 40};
    // Box edges are inclusive, so a 20 x 10 stamp spans left to left + 19.
    EXPECT_EQ(Stamped(s), (Box{c.left, c.top, c.left + 19, c.top + 9}));
  }
}

TEST_F(ImageWatermark, IsCutToTheImageWidthLessTheOffset) {
  // 300 pixels wide at x = 10 on a 200-pixel image: 190 remain and reach the
  // right edge.
  const std::string wide = support::writeStampPng(dir_, "wide.png", 300, 10, kOpaqueRed);
  EXPECT_EQ(Stamped(StampSettings(wide, 0, 10, 5)), (Box{10, 5, 199, 14}));
  // A 10 x 300 stamp at bottom right with offsets 10 and 20 is cut to 100 - 20 = 80 high. It spans
  // x from 200 - 10 - 10 = 180 to 189 and y from 100 - 20 - 80 = 0 to 79.
  const std::string tall = support::writeStampPng(dir_, "tall.png", 10, 300, kOpaqueRed);
  EXPECT_EQ(Stamped(StampSettings(tall, 8, 10, 20)), (Box{180, 0, 189, 79}));
}

TEST_F(ImageWatermark, OutsideThePictureIsClippedNotDropped) {
  const std::string stamp = support::writeStampPng(dir_, "red.png", 20, 10, kOpaqueRed);
  const std::string wide = support::writeStampPng(dir_, "wide.png", 300, 10, kOpaqueRed);
  // At (-5, -3) only 15 x 7 of the 20 x 10 stamp lies on the picture.
  EXPECT_EQ(Stamped(StampSettings(stamp, 0, -5, -3)), (Box{0, 0, 14, 6}));
  // Bottom right with negative offsets starts at 200 - 20 + 5 = 185 and 100 - 10 + 3 = 93, running
  // past both edges.
  EXPECT_EQ(Stamped(StampSettings(stamp, 8, -5, -3)), (Box{185, 93, 199, 99}));
  // Centred and wider than the image once the negative offset widened it.
  EXPECT_EQ(Stamped(StampSettings(wide, 4, -50, 0)), (Box{0, 45, 199, 54}));
  // Offsets that leave no room at all stamp nothing.
  EXPECT_EQ(Stamped(StampSettings(stamp, 0, 200, 0)), Box{});
  // Offset -40 leaves room for the 20-pixel stamp but places it wholly left of the picture.
  EXPECT_EQ(Stamped(StampSettings(stamp, 0, -40, 0)), Box{});
}

TEST_F(ImageWatermark, RotationNinetySwapsTheStampsSides) {
  const std::string stamp = support::writeStampPng(dir_, "long.png", 200, 50, kOpaqueRed);
  WatermarkSettings s = StampSettings(stamp, 0, 0, 0);
  s.imageRotation = 90;
  // A 400 x 400 picture holds the stamp whole in either orientation, so the box measures the stamp
  // itself.
  const Box box = Stamped(s, 400, 400);
  EXPECT_EQ(box.right - box.left + 1, 50);
  EXPECT_EQ(box.bottom - box.top + 1, 200);
  s.imageRotation = 360;  // only 1 to 359 turn
  const Box unturned = Stamped(s, 400, 400);
  EXPECT_EQ(unturned.right - unturned.left + 1, 200);
}

TEST_F(ImageWatermark, HalfOpacityDarkensAnOpaquePictureAndBlendsATransparentOne) {
  // A BMP has no alpha channel, the PNG has one; both are plain red.
  std::string bmp = "BM";
  // Appends v as four bytes, least significant first.
  auto put32 = [&bmp](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(14 + 40 + 8);
  put32(0);
  put32(14 + 40);
  put32(40);
  put32(2);
  put32(1);
  bmp += std::string("\x01\x00\x18\x00", 4);
  for (int i = 0; i < 6; ++i) put32(0);
  bmp += std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8);
  const std::string opaque = dir_.write("red.bmp", bmp);
  const std::string withAlpha = support::writeStampPng(dir_, "red.png", 2, 1, kOpaqueRed);

  struct Case {
    const char* name;
    std::string path;
    int8_t greyscale;
    Rgb expected;
  };
  // At opacity 128 the picture without alpha is scaled towards black, 255 × 128 / 255 ≈ 128. With
  // alpha the white photo shows through, 255 × 127 / 255 = 127 in green and blue. The grey cases
  // give 127 + 76 × 128 / 255 ≈ 165, where 76 is the grey of pure red.
  const Case cases[] = {
      {"no alpha: towards black", opaque, 0, {128, 0, 0}},
      {"alpha: the photo shows through", withAlpha, 0, {255, 127, 127}},
      // The grey replaces the black base instead of being blended with it.
      {"no alpha, grey", opaque, 1, {165, 165, 165}},
      {"alpha, grey", withAlpha, 1, {165, 165, 165}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatermarkSettings s = StampSettings(c.path, 0, 0, 0);
    s.imageOpacity = 128;
    s.imageGreyscale = c.greyscale;
    Bitmap out = ApplyWatermark(support::solidBitmap(4, 4, kWhite), s, frame_, job_, nullptr);
    // (1, 0) lies on the 2 x 1 stamp and (2, 0) just beyond it.
    const Rgb p = pixelAt(out.get(), 1, 0);
    EXPECT_NEAR(p.r, c.expected.r, 1);
    EXPECT_NEAR(p.g, c.expected.g, 1);
    EXPECT_NEAR(p.b, c.expected.b, 1);
    EXPECT_EQ(pixelAt(out.get(), 2, 0), kWhite);
  }
}

TEST_F(ImageWatermark, OpaqueStampKeepsItsExactColour) {
  const std::string stamp = support::writeStampPng(dir_, "red.png", 3, 3, kOpaqueRed);
  // A 3 x 3 stamp at offset 1 covers 1 to 3 on both axes, and full opacity must copy the red
  // exactly.
  Bitmap out = ApplyWatermark(support::solidBitmap(8, 8, kGrey), StampSettings(stamp, 0, 1, 1),
                              frame_, job_, nullptr);
  EXPECT_EQ(pixelAt(out.get(), 1, 1), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixelAt(out.get(), 3, 3), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixelAt(out.get(), 4, 4), kGrey);
}

TEST_F(ImageWatermark, UnusableFilesLeaveTheImageUnstampedAt24Bits) {
  const std::string huge = [&] {
    // A valid header announcing 20000 x 20000 pixels and nothing after it.
    const std::string chunk("IHDR\x00\x00\x4E\x20\x00\x00\x4E\x20\x08\x06\x00\x00\x00", 17);
    // A correct CRC over the chunk lets the header pass its checksum. It is appended most
    // significant byte first, as PNG stores it.
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
    std::string png("\x89PNG\r\n\x1A\n\x00\x00\x00\x0D", 12);
    png += chunk;
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((crc >> shift) & 0xFF);
    return dir_.write("huge.png", png);
  }();
  const std::string paths[] = {dir_.file("missing.png"), dir_.write("empty.png", ""),
                               dir_.write("text.png", "not a picture at all"), huge, ""};
  // The paths are a missing file, an empty file, a non-picture, an oversized header and an empty
  // path.
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // The source is 8-bit grey. It still comes back as 24 bits with every pixel unchanged, so a
    // failed load converts the picture but does not stamp it.
    Bitmap out = ApplyWatermark(support::solidBitmap(6, 4, kGrey, 8),
                                StampSettings(path, 0, 0, 0), frame_, job_, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(FreeImage_GetBPP(out.get()), 24u);
    EXPECT_EQ(changedBox(out.get(), kGrey), Box{});
  }
}

TEST_F(ImageWatermark, TypeDecidesWhatHappens) {
  const std::string stamp = support::writeStampPng(dir_, "red.png", 2, 2, kOpaqueRed);
  WatermarkSettings s = StampSettings(stamp, 0, 0, 0);
  s.doWatermark = WatermarkType::None;
  // WatermarkType::None returns the picture at its original 8 bits.
  Bitmap untouched = ApplyWatermark(support::solidBitmap(4, 4, kGrey, 8), s, frame_, job_, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(untouched.get()), 8u);
  // An unknown type value converts to 24 bits like the failed loads but draws nothing.
  s.doWatermark = static_cast<WatermarkType>(3);
  Bitmap converted = ApplyWatermark(support::solidBitmap(4, 4, kGrey, 8), s, frame_, job_, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(converted.get()), 24u);
  EXPECT_EQ(changedBox(converted.get(), kGrey), Box{});
  s.doWatermark = WatermarkType::Text;  // text, but no font loaded
  Bitmap noFont = ApplyWatermark(support::solidBitmap(4, 4, kGrey, 8), s, frame_, job_, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(noFont.get()), 24u);
  EXPECT_EQ(changedBox(noFont.get(), kGrey), Box{});
}

class TextWatermark : public ::testing::Test {
 protected:
  // Every test here needs the font, and ASSERT_TRUE in SetUp fails a test before its body runs
  // when the font cannot load.
  void SetUp() override {
    font_ = platform::LoadWatermarkFont("Arial", 14, false, false, false, false);
    ASSERT_TRUE(font_);
    s_.doWatermark = WatermarkType::Text;
  }
  // The raster size of one line, as the stamp measures it.
  platform::TextExtent Measure(const std::string& line) {
    auto probe = platform::Canvas::Create(10, 10);
    return probe->measureText(*font_, line, platform::TextMode::Raster);
  }
  WatermarkSettings s_;
  Job job_;
  std::unique_ptr<platform::WatermarkFont> font_;
};

TEST_F(TextWatermark, DefaultsPutTheTextTenPixelsInFromTheBottomRight) {
  // A visible background box shows the stamp's full extent.
  s_.text = "Holiday 2024";
  s_.backColor = "0000FF";
  s_.backOpacity = 255;
  Bitmap stamp = RenderText(s_, job_, font_.get());
  ASSERT_TRUE(stamp);
  const Size size = SizeOf(stamp.get());
  const platform::TextExtent line = Measure("Holiday 2024");
  // The stamp's size equals the measured line, which lets the placement below be checked exactly.
  EXPECT_EQ(size, (Size{static_cast<int>(line.width), static_cast<int>(line.height)}));

  Bitmap out = ApplyWatermark(support::solidBitmap(640, 480, kGrey), s_, FrameSettings{}, job_,
                              font_.get());
  // Ten pixels in from the bottom right of 640 x 480, the last column is 629 and the last row 469.
  EXPECT_EQ(changedBox(out.get(), kGrey),
            (Box{630 - size.width, 470 - size.height, 629, 469}));
}

TEST_F(TextWatermark, TheDefaultTextInTheDefaultFontIsStamped) {
  Settings defaults;
  ApplyDefaults(defaults, true);
  defaults.Watermark.doWatermark = WatermarkType::Text;
  const auto font = platform::LoadWatermarkFont(defaults.Watermark.font, defaults.Watermark.fontSize,
                                                false, false, false, false);
  ASSERT_TRUE(font) << defaults.Watermark.font;
  Bitmap out = ApplyWatermark(support::solidBitmap(640, 480, kGrey), defaults.Watermark,
                              defaults.Frame, job_, font.get());
  const Box box = changedBox(out.get(), kGrey);
  EXPECT_EQ(box.right, 629);
  EXPECT_GT(box.right - box.left, 100) << "the whole notice, not a missing-glyph box";
  // The bottom row of the picture, just inside the stamp's left edge, stays grey, so the stamp
  // ends above the picture's edge.
  EXPECT_EQ(pixelAt(out.get(), box.left + 1, 480 - 1), kGrey);
  // Counts the white pixels in the stamp's box, which must be more than 50.
  int white = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) white += pixelAt(out.get(), x, y) == kWhite;
  EXPECT_GT(white, 50);
}

TEST_F(TextWatermark, TwoLinesCentredWithPaddingAndLeading) {
  s_.text = "Hi%EOL%A much longer line";
  s_.textAlignment = TextAlignment::Center;
  s_.textPadding = 4;
  s_.fontLeading = 5;
  s_.fontColor = "FF0000";
  s_.backColor = "0000FF";
  s_.backOpacity = 255;
  Bitmap stamp = RenderText(s_, job_, font_.get());
  ASSERT_TRUE(stamp);
  const platform::TextExtent shortLine = Measure("Hi");
  const platform::TextExtent longLine = Measure("A much longer line");
  const int lineHeight = static_cast<int>(std::max(shortLine.height, longLine.height));
  const Size size = SizeOf(stamp.get());
  // Width is the longer line plus 4 padding on each side. Height is two lines plus the leading of
  // 5 and padding at the top and bottom.
  EXPECT_EQ(size.width, static_cast<int>(longLine.width) + 8);
  EXPECT_EQ(size.height, 2 * lineHeight + 5 + 8);

  // Where the red glyphs of each line lie, on the background box.
  auto redColumns = [&](int top, int bottom) {
    // Scans rows [top, bottom) of the stamp for pure red text pixels and returns the leftmost and
    // rightmost columns. left > right means none were found.
    int left = size.width, right = -1;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < size.width; ++x) {
        if (pixelAt(stamp.get(), x, y) == Rgb{255, 0, 0}) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return std::pair{left, right};
  };
  // The first line's rows begin below the 4-pixel padding, and the second line starts after one
  // line and the leading of 5.
  const auto [firstLeft, firstRight] = redColumns(4, 4 + lineHeight);
  const auto [secondLeft, secondRight] = redColumns(4 + lineHeight + 5, size.height - 4);
  ASSERT_LT(firstLeft, firstRight);
  // The short line's midpoint lies within 3 pixels of the stamp's centre, which shows it is
  // centred.
  EXPECT_NEAR((firstLeft + firstRight) / 2.0, size.width / 2.0, 3);
  // The long line fills the width, so its glyphs reach to within about 2 pixels of each padding
  // edge.
  EXPECT_LE(secondLeft, 6);
  EXPECT_GE(secondRight, size.width - 7);
  // The corner lies in the padding and shows the blue background at full opacity.
  EXPECT_EQ(pixelAt(stamp.get(), 0, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(support::alphaAt(stamp.get(), 0, 0), 255);
}

TEST_F(TextWatermark, BothDrawingOrdersApplyBothOpacities) {
  s_.text = "Mark";
  s_.textPadding = 3;
  s_.backOpacity = 100;
  s_.textOpacity = 200;
  // Both text antialiasing settings must give the same alphas.
  for (int8_t antialiased : {int8_t{0}, int8_t{1}}) {
    SCOPED_TRACE(antialiased ? "antialiased" : "plain");
    s_.textAntialiasing = antialiased;
    Bitmap stamp = RenderText(s_, job_, font_.get());
    ASSERT_TRUE(stamp);
    // The stamp carries alpha, so it must be 32 bits.
    EXPECT_EQ(FreeImage_GetBPP(stamp.get()), 32u);
    const Size size = SizeOf(stamp.get());
    // The padding shows the background alone; inside the glyphs the text
    // lies over it, more opaque than either.
    EXPECT_NEAR(support::alphaAt(stamp.get(), 1, 1), 100, 1);
    EXPECT_NEAR(support::alphaAt(stamp.get(), size.width - 1, size.height - 1), 100, 1);
    int most = 0;
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) most = std::max(most, support::alphaAt(stamp.get(), x, y));
    EXPECT_NEAR(most, 222, 2);  // 200 + 100 * (255 - 200) / 255
  }
}

TEST_F(TextWatermark, TokensAreExpandedBeforeMeasuring) {
  // %FILENAME% becomes the name without its folder or extension, and the width must match that
  // text rather than the token's.
  job_.inputFile = "/photos/Holiday.jpg";
  s_.text = "%FILENAME%";
  Bitmap stamp = RenderText(s_, job_, font_.get());
  ASSERT_TRUE(stamp);
  EXPECT_EQ(SizeOf(stamp.get()).width, static_cast<int>(Measure("Holiday").width));
}

TEST_F(TextWatermark, NothingToDrawMeansNoStamp) {
  s_.text = "";
  // An empty text and a null font both return an empty Bitmap.
  EXPECT_FALSE(RenderText(s_, job_, font_.get()));
  s_.text = "Fine";
  EXPECT_FALSE(RenderText(s_, job_, nullptr));
  s_.textPadding = 40000;  // beyond any drawing space
  EXPECT_FALSE(RenderText(s_, job_, font_.get()));
}

}  // namespace
}  // namespace kelvaro::engine
