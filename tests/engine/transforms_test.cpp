/*
 * Tests the image steps Flip, Rotate, Measure, ResizeTarget and Resize against FreeImage itself.
 * Helpers build a patterned bitmap, clone it with FreeImage_Clone and read it back as raw row
 * bytes, so tests compare whole pixel buffers rather than a few samples. Each step takes a Bitmap
 * by value and returns one. Tests move or clone a bitmap in, then check whether the returned
 * FIBITMAP is the same handle (worked in place or passed through), a new one, or empty. Reference
 * pixels come from one FreeImage call on the whole picture, and the steps must match them byte for
 * byte.
 */
#include "engine/transforms.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace kelvaro::engine {
namespace {

// A picture with no symmetry, so every mirror or turn shows in its bytes.
Bitmap Pattern(int width, int height, int bpp) {
  Bitmap img(FreeImage_Allocate(width, height, bpp));
  // FreeImage_GetLine is the row width in bytes without padding, so every byte of each row is
  // filled whatever the bits per pixel.
  const unsigned lineBytes = FreeImage_GetLine(img.get());
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(img.get(), y);
    // The bytes vary with both column byte and row: row 0 starts 1, 8, 15 and row 1 starts 14, so
    // no mirror or turn maps the picture onto itself. The BYTE cast wraps values modulo 256.
    for (unsigned i = 0; i < lineBytes; ++i) line[i] = static_cast<BYTE>(i * 7 + y * 13 + 1);
  }
  return img;
}

// The clone is an independent bitmap, so the original survives for comparison after the copy is
// moved into a step that may change it.
Bitmap Copy(const Bitmap& img) { return Bitmap(FreeImage_Clone(img.get())); }

std::vector<BYTE> Pixels(const Bitmap& img) {
  std::vector<BYTE> bytes;
  const unsigned lineBytes = FreeImage_GetLine(img.get());
  for (unsigned y = 0; y < FreeImage_GetHeight(img.get()); ++y) {
    const BYTE* line = FreeImage_GetScanLine(img.get(), static_cast<int>(y));
    // Only the used bytes of each row are appended, skipping any pitch padding, so bitmaps of
    // equal size and depth compare equal exactly when their pixels do.
    bytes.insert(bytes.end(), line, line + lineBytes);
  }
  return bytes;
}

ImageSize SizeOf(const Bitmap& img) {
  return {FreeImage_GetWidth(img.get()), FreeImage_GetHeight(img.get())};
}

// Pixel (x, y) counted from the top row, as blue, green, red.
std::vector<BYTE> PixelAt(const Bitmap& img, unsigned x, unsigned y) {
  // Bytes per pixel. The FI_RGBA channel offsets below only make sense for 24 and 32 bit images.
  const unsigned step = FreeImage_GetBPP(img.get()) / 8;
  // FreeImage stores rows bottom up, so row y from the top is scanline height - 1 - y. For a
  // height of 3, y 0 reads scanline 2.
  const BYTE* line =
      FreeImage_GetScanLine(img.get(), static_cast<int>(FreeImage_GetHeight(img.get()) - 1 - y));
  return {line[x * step + FI_RGBA_BLUE], line[x * step + FI_RGBA_GREEN], line[x * step + FI_RGBA_RED]};
}

// The rotation is switched on, and type is cast straight to RotationType. The tests use 0 for
// simple, 1 for advanced and other values for an unknown type.
RotationSettings Rotation(int type, int angle) {
  RotationSettings s;
  s.doImageRotation = 1;
  s.imageRotationType = static_cast<RotationType>(type);
  s.imageRotation = angle;
  return s;
}

FlipSettings Flips(bool horizontal, bool vertical) {
  FlipSettings s;
  s.doImageFlipHorizontal = horizontal ? 1 : 0;
  s.doImageFlipVertical = vertical ? 1 : 0;
  return s;
}

// --- Flip

TEST(Flip, EveryFlipTwiceGivesBackTheOriginal) {
  // Each of the three flagged combinations is its own inverse. The no-flip case is checked by the
  // in-place test.
  for (const auto& [horizontal, vertical] : {std::pair{true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::to_string(horizontal) + std::to_string(vertical));
    const Bitmap original = Pattern(5, 3, 24);
    Bitmap once = Flip(Copy(original), Flips(horizontal, vertical));
    // Without this check, a flip that did nothing would also pass the twice test.
    EXPECT_NE(Pixels(once), Pixels(original));
    const Bitmap twice = Flip(std::move(once), Flips(horizontal, vertical));
    EXPECT_EQ(Pixels(twice), Pixels(original));
  }
}

TEST(Flip, MirrorsAlongTheAxisItNames) {
  const Bitmap original = Pattern(5, 3, 24);
  const Bitmap mirrored = Flip(Copy(original), Flips(true, false));
  // A horizontal mirror of a 5-wide image sends column 0 to column 4 in the same row.
  EXPECT_EQ(PixelAt(mirrored, 4, 1), PixelAt(original, 0, 1));
  const Bitmap upsideDown = Flip(Copy(original), Flips(false, true));
  // A vertical flip of 3 rows sends row 0 to row 2 in the same column.
  EXPECT_EQ(PixelAt(upsideDown, 1, 2), PixelAt(original, 1, 0));
}

TEST(Flip, BothFlipsEqualAHalfTurn) {
  // Only the two depths that Rotate keeps as they are, so the bytes can be compared without any
  // conversion.
  for (const int bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    const Bitmap original = Pattern(6, 4, bpp);
    const Bitmap flipped = Flip(Copy(original), Flips(true, true));
    // A simple half turn keeps both sides, so its bytes must equal flipping both axes.
    const Bitmap turned = Rotate(Copy(original), Rotation(0, 180));
    EXPECT_EQ(SizeOf(turned), SizeOf(flipped));
    EXPECT_EQ(Pixels(turned), Pixels(flipped));
  }
}

TEST(Flip, WorksInPlaceAndLeavesAnUnflaggedImageAlone) {
  Bitmap img = Pattern(5, 3, 24);
  FIBITMAP* const raw = img.get();
  const std::vector<BYTE> before = Pixels(img);
  // With no flag set, the same handle comes back with unchanged bytes.
  img = Flip(std::move(img), Flips(false, false));
  EXPECT_EQ(img.get(), raw);
  EXPECT_EQ(Pixels(img), before);
  // Flipping both axes still returns the same FIBITMAP, so the pixels change in place.
  img = Flip(std::move(img), Flips(true, true));
  EXPECT_EQ(img.get(), raw);
  // An empty Bitmap in gives an empty Bitmap out, since Bitmap tests false when it holds nothing.
  EXPECT_FALSE(Flip(Bitmap(), Flips(true, true)));
}

// --- Rotate

struct RotateCase {
  const char* name;
  // Value given to doImageRotation; 0 switches the step off.
  int on;
  int type;
  int angle;
  ImageSize expected;
  bool sameBitmap;  // passed through untouched
};

TEST(Rotate, SizeByTypeAndAngle) {
  // The source is 40 by 30. The simple type at 90 or 270 swaps the sides, and the advanced type
  // keeps them at any angle. Angles 0, 360, -90 and 450, or the step switched off, return the very
  // same bitmap.
  const RotateCase cases[] = {
      {"simple quarter turn swaps the sides", 1, 0, 90, {30, 40}, false},
      {"simple three quarters", 1, 0, 270, {30, 40}, false},
      {"advanced keeps the size", 1, 1, 90, {40, 30}, false},
      {"advanced odd angle keeps the size", 1, 1, 33, {40, 30}, false},
      {"angle 1 turns", 1, 1, 1, {40, 30}, false},
      {"angle 359 turns", 1, 1, 359, {40, 30}, false},
      {"angle 0", 1, 0, 0, {40, 30}, true},
      {"angle 360", 1, 0, 360, {40, 30}, true},
      {"negative angle", 1, 0, -90, {40, 30}, true},
      {"above 360", 1, 0, 450, {40, 30}, true},
      {"switched off", 0, 0, 90, {40, 30}, true},
  };
  for (const RotateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap img = Pattern(40, 30, 24);
    FIBITMAP* const raw = img.get();
    const std::vector<BYTE> before = Pixels(img);
    RotationSettings s = Rotation(c.type, c.angle);
    // Overrides the 1 that Rotation set, for the switched-off case.
    s.doImageRotation = static_cast<int8_t>(c.on);
    const Bitmap out = Rotate(std::move(img), s);
    ASSERT_TRUE(out);
    EXPECT_EQ(SizeOf(out), c.expected);
    // A turned picture may land where the memory of the one it replaced
    // was, so a turn shows in the pixels, not in the address.
    if (c.sameBitmap) {
      // Pass-through cases must hand back the identical FIBITMAP, not just equal pixels.
      EXPECT_EQ(out.get(), raw);
    } else {
      EXPECT_NE(Pixels(out), before);
    }
  }
}

TEST(Rotate, FourQuarterTurnsGiveBackTheOriginal) {
  const Bitmap original = Pattern(7, 4, 24);
  Bitmap img = Copy(original);
  // Each simple quarter turn swaps the sides, 7 by 4 then 4 by 7. After four turns, both the size
  // and the bytes match the original.
  for (int i = 0; i < 4; ++i) img = Rotate(std::move(img), Rotation(0, 90));
  EXPECT_EQ(Pixels(img), Pixels(original));
}

TEST(Rotate, DepthsOtherThan24And32BecomeTrueColour) {
  // Rotate converts 8 and 16 bit input to 24 bits and keeps 24 and 32. Type 7 is no known type, so
  // the picture is converted but keeps its 40 by 30 size.
  const struct {
    int bpp;
    int type;
    unsigned expectedBpp;
  } cases[] = {
      {8, 0, 24}, {8, 1, 24}, {16, 0, 24}, {24, 0, 24}, {32, 0, 32}, {32, 1, 32},
      {8, 7, 24},  // an unknown type still converts, but does not turn
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bpp) + " bits, type " + std::to_string(c.type));
    const Bitmap out = Rotate(Pattern(40, 30, c.bpp), Rotation(c.type, 45));
    ASSERT_TRUE(out);
    EXPECT_EQ(FreeImage_GetBPP(out.get()), c.expectedBpp);
    // Only the unknown type has a predictable size here, because the simple type at 45 degrees
    // grows the canvas.
    if (c.type == 7) {
      EXPECT_EQ(SizeOf(out), (ImageSize{40, 30}));
    }
  }
}

TEST(Rotate, SimpleFillsTheUncoveredCornersWithTheBackColour) {
  RotationSettings s = Rotation(0, 45);
  s.imageRotationBackColor = "FF8010";  // red FF, green 80, blue 10
  // At 45 degrees the turned 40 by 30 picture needs a larger canvas whose corners no source pixel
  // reaches. The top-left and bottom-right pixels therefore show the back colour.
  const Bitmap out = Rotate(Pattern(40, 30, 24), s);
  const ImageSize size = SizeOf(out);
  EXPECT_GT(size.width, 40);
  EXPECT_GT(size.height, 30);
  // PixelAt reads blue, green, red, so FF8010 appears as 10, 80, FF.
  EXPECT_EQ(PixelAt(out, 0, 0), (std::vector<BYTE>{0x10, 0x80, 0xFF}));
  EXPECT_EQ(PixelAt(out, static_cast<unsigned>(size.width - 1), static_cast<unsigned>(size.height - 1)),
            (std::vector<BYTE>{0x10, 0x80, 0xFF}));
}

// The advanced rotation turns the colour channels on separate cores. Either
// rotation must give the pixels of FreeImage's one call on the whole
// picture, for every depth the step sees (8 and 16 bits arrive as 24),
// background included.
TEST(Rotate, GivesThePixelsOfOneWholeRotation) {
  const struct {
    int type, width, height, bpp, angle;
  } cases[] = {
      {1, 1, 1, 24, 5},    {1, 2, 3, 24, 5},     {1, 17, 9, 24, 5},  {1, 31, 64, 24, 33},
      {1, 64, 31, 24, 90}, {1, 45, 45, 24, 271}, {1, 33, 20, 8, 5},  {1, 33, 20, 16, 359},
      {1, 29, 18, 32, 5},  {1, 101, 57, 24, 1},  {0, 1, 1, 24, 5},   {0, 2, 3, 24, 45},
      {0, 17, 9, 24, 5},   {0, 31, 64, 24, 90},  {0, 64, 31, 24, 180}, {0, 45, 45, 24, 271},
      {0, 33, 20, 8, 5},   {0, 29, 18, 32, 5},   {0, 101, 57, 24, 359},
  };
  // RGBQUAD is ordered blue, green, red, reserved, which is why 0x10 comes first.
  const RGBQUAD background{0x10, 0x80, 0xFF, 0};  // the back colour FF8010 below
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type == 0 ? "simple " : "advanced ") + std::to_string(c.width) + "x" +
                 std::to_string(c.height) + " at " + std::to_string(c.bpp) + " bits, " +
                 std::to_string(c.angle) + " degrees");
    const Bitmap original = Pattern(c.width, c.height, c.bpp);
    // The reference starts at the depth Rotate works on: 32 bits as it is, anything else through
    // To24Bits.
    const Bitmap whole = c.bpp == 32 ? Copy(original) : To24Bits(Copy(original));
    ASSERT_TRUE(whole);
    // The simple type is compared with FreeImage_Rotate and the back colour. The advanced type is
    // compared with FreeImage_RotateEx about the picture centre, with no shift and no mask, which
    // keeps the size and has no background argument.
    const Bitmap expected(c.type == 0 ? FreeImage_Rotate(whole.get(), c.angle, &background)
                                      : FreeImage_RotateEx(whole.get(), c.angle, 0, 0, c.width / 2.0,
                                                           c.height / 2.0, FALSE));
    RotationSettings s = Rotation(c.type, c.angle);
    s.imageRotationBackColor = "FF8010";
    const Bitmap out = Rotate(Copy(original), s);
    ASSERT_TRUE(out);
    ASSERT_TRUE(expected);
    // Depth, size and every byte must match, so a channel or row put back in the wrong place
    // shows.
    EXPECT_EQ(FreeImage_GetBPP(out.get()), FreeImage_GetBPP(expected.get()));
    EXPECT_EQ(SizeOf(out), SizeOf(expected));
    EXPECT_EQ(Pixels(out), Pixels(expected));
  }
}

// Even with rotation on, nothing in gives nothing out.
TEST(Rotate, NoImageGivesNoImage) { EXPECT_FALSE(Rotate(Bitmap(), Rotation(0, 90))); }

// --- Resize

TEST(Measure, UnitsAndPercentRounding) {
  // Unit 0 is pixels, and the value is taken as it is. Unit 1 is a percent of current, rounded
  // half to even: 33 of 10 is 3.3 to 3, 37 is 3.7 to 4, and 1 of 20 is 0.2 to 0. Negatives keep
  // their sign, any other unit gives 0, and the 64-bit result holds 8000 for 200 percent of 4000.
  const struct {
    int32_t value;
    int unit;
    int current;
    int64_t expected;
  } cases[] = {
      {640, 0, 1001, 640},  {50, 1, 1001, 500},   // 500.5 goes to the even 500
      {50, 1, 1003, 502},                         // 501.5 goes to the even 502
      {50, 1, 600, 300},    {33, 1, 10, 3},       {37, 1, 10, 4},
      {1, 1, 20, 0},        {200, 1, 4000, 8000}, {-50, 1, 1001, -500},
      {50, 2, 1001, 0},     {50, -1, 1001, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " unit " + std::to_string(c.unit) + " of " +
                 std::to_string(c.current));
    EXPECT_EQ(Measure(c.value, static_cast<SizeUnit>(c.unit), c.current), c.expected);
  }
}

struct ResizeCase {
  const char* name;
  ImageSize image;
  int width;
  int widthUnit;
  int height;
  int heightUnit;
  int keepAspect;
  int type;
  std::optional<ImageSize> expected;  // nothing: the image passes untouched
};

// A size passes when each side is at most kMaxPsdSide and FitsPsd accepts the whole. For a target
// that fails here, Resize must return an empty bitmap.
bool Writable(const ImageSize& size) {
  return size.width <= kMaxPsdSide && size.height <= kMaxPsdSide &&
         FitsPsd(static_cast<uint64_t>(size.width), static_cast<uint64_t>(size.height));
}

// Codes as cast to SizeUnit.
constexpr int kPx = 0;
constexpr int kPct = 1;

TEST(Resize, FinalSizeFromTheSettings) {
  // With aspect kept, a landscape picture goes by width (1600x1200 at width 800 gives
  // 800*1200/1600 = 600) and a portrait by height. Halves round away from zero: 200x100 at width 5
  // gives 2.5, so 3. Type 1 leaves a picture inside both targets alone, but one exceeding either
  // side takes the full 800 by 600. INT32_MAX percent of 300 is 6442450941, which still fits
  // ImageSize. A width of 150 on 300x200 gives 100 rows, ignoring the huge height.
  const ResizeCase cases[] = {
      {"percent halves round to even", {1001, 600}, 50, kPct, 50, kPct, 0, 0, ImageSize{500, 300}},
      {"pixels as given", {300, 200}, 120, kPx, 90, kPx, 0, 0, ImageSize{120, 90}},
      {"mixed units", {300, 200}, 120, kPx, 50, kPct, 0, 0, ImageSize{120, 100}},
      {"landscape keeps aspect by width", {1600, 1200}, 800, kPx, 800, kPx, 1, 0, ImageSize{800, 600}},
      {"portrait keeps aspect by height", {1200, 1600}, 800, kPx, 800, kPx, 1, 0, ImageSize{600, 800}},
      {"square goes by width", {500, 500}, 200, kPx, 999, kPx, 1, 0, ImageSize{200, 200}},
      {"aspect half rounds away from zero", {200, 100}, 5, kPx, 5, kPx, 1, 0, ImageSize{5, 3}},
      // 4/3 held as a float is a hair above 4/3, so 4.5 comes out below the half.
      {"aspect ratio as a float", {400, 300}, 6, kPx, 6, kPx, 1, 0, ImageSize{6, 4}},
      {"large images: smaller in both stays", {640, 480}, 800, kPx, 600, kPx, 0, 1, std::nullopt},
      {"large images: larger in one is resized", {1000, 500}, 800, kPx, 600, kPx, 0, 1,
       ImageSize{800, 600}},
      {"all images: smaller is enlarged", {640, 480}, 800, kPx, 600, kPx, 0, 0, ImageSize{800, 600}},
      {"width 0", {300, 200}, 0, kPx, 100, kPx, 0, 0, std::nullopt},
      {"negative height", {300, 200}, 100, kPx, -5, kPx, 0, 0, std::nullopt},
      {"unknown unit", {300, 200}, 100, 2, 100, kPx, 0, 0, std::nullopt},
      {"targets equal the size", {300, 200}, 300, kPx, 200, kPx, 0, 0, std::nullopt},
      {"percent of a tiny side is 0", {300, 20}, 50, kPct, 1, kPct, 0, 0, std::nullopt},
      // Kept aspect on a very flat picture would round the short side to 0.
      {"aspect never gives 0 rows", {1000, 10}, 10, kPx, 10, kPx, 1, 0, ImageSize{10, 1}},
      {"aspect never gives 0 columns", {10, 1000}, 10, kPx, 10, kPx, 1, 0, ImageSize{1, 10}},
      // Sizes no PSD can hold give no image at all, without FreeImage trying.
      {"larger than any output", {20000, 2}, 200, kPct, 100, kPct, 0, 0, ImageSize{40000, 2}},
      {"largest side allowed", {15000, 2}, 200, kPct, 100, kPct, 0, 0, ImageSize{30000, 2}},
      // Each side allowed, but 2.5 GB of PSD: refused before the rescale
      // that used to take 5 to 10 s and 2.4 GB.
      {"more bytes than a psd holds", {300, 200}, 25000, kPx, 25000, kPx, 0, 0,
       ImageSize{25000, 25000}},
      {"huge pixel target", {300, 200}, INT32_MAX, kPx, INT32_MAX, kPx, 0, 0,
       ImageSize{INT32_MAX, INT32_MAX}},
      {"huge percent", {300, 200}, INT32_MAX, kPct, 100, kPct, 0, 0, ImageSize{6442450941, 200}},
      {"huge target reduced by aspect", {300, 200}, 150, kPx, INT32_MAX, kPx, 1, 0, ImageSize{150, 100}},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResizeSettings s;
    s.doImageResize = 1;
    s.imageWidth = c.width;
    s.imageWidthUnit = static_cast<SizeUnit>(c.widthUnit);
    s.imageHeight = c.height;
    s.imageHeightUnit = static_cast<SizeUnit>(c.heightUnit);
    s.keepAspectRatio = static_cast<int8_t>(c.keepAspect);
    s.imageResizeType = static_cast<ResizeType>(c.type);
    // ResizeTarget and Resize take int sides, and every source size here fits in an int.
    const int width = static_cast<int>(c.image.width);
    const int height = static_cast<int>(c.image.height);
    // ResizeTarget gives the final size, or nothing, whether or not a PSD could hold it. The
    // writability check is applied only to Resize's result.
    EXPECT_EQ(ResizeTarget(s, width, height), c.expected);

    Bitmap img = Pattern(width, height, 8);
    FIBITMAP* const raw = img.get();
    const Bitmap out = Resize(std::move(img), width, height, s);
    // There are three outcomes: no target returns the same handle, a writable target a new bitmap
    // of that size, and an unwritable one an empty bitmap.
    if (!c.expected) {
      EXPECT_EQ(out.get(), raw);
    } else if (Writable(*c.expected)) {
      ASSERT_TRUE(out);
      EXPECT_NE(out.get(), raw);
      EXPECT_EQ(SizeOf(out), *c.expected);
    } else {
      EXPECT_FALSE(out);
    }
  }
}

TEST(Resize, SwitchedOffOrNoImageChangesNothing) {
  ResizeSettings s;
  s.imageWidth = 10;
  s.imageHeight = 10;
  Bitmap img = Pattern(40, 30, 24);
  FIBITMAP* const raw = img.get();
  // doImageResize is not set here, so the 10 by 10 targets are ignored and the same handle
  // returns.
  EXPECT_EQ(Resize(std::move(img), 40, 30, s).get(), raw);
  s.doImageResize = 1;
  // Once the step is switched on, an empty bitmap still gives an empty one.
  EXPECT_FALSE(Resize(Bitmap(), 40, 30, s));
}

// FreeImage's filter for each resize code 0 to 5.
constexpr FREE_IMAGE_FILTER kFilters[] = {FILTER_BOX,     FILTER_BILINEAR,   FILTER_BSPLINE,
                                          FILTER_BICUBIC, FILTER_CATMULLROM, FILTER_LANCZOS3};

// Pinned the way the dither codes are pinned to their algorithms.
TEST(Resize, MapsEachAlgorithmCodeToItsFreeImageFilter) {
  struct Case {
    int code;
    FREE_IMAGE_FILTER filter;
  };
  // Codes 6 and -1 lie outside 0 to 5 and are expected to fall back to bicubic.
  const Case cases[] = {
      {0, FILTER_BOX},        {1, FILTER_BILINEAR}, {2, FILTER_BSPLINE}, {3, FILTER_BICUBIC},
      {4, FILTER_CATMULLROM}, {5, FILTER_LANCZOS3}, {6, FILTER_BICUBIC}, {-1, FILTER_BICUBIC},
  };
  const Bitmap source = Pattern(40, 30, 24);
  const auto rescaled = [&source](FREE_IMAGE_FILTER filter) {
    return Pixels(Bitmap(FreeImage_Rescale(source.get(), 17, 9, filter)));
  };
  // The fixture must tell the filters apart, or the mapping is not shown.
  for (const auto& a : cases) {
    for (const auto& b : cases) {
      if (a.filter == b.filter) continue;
      ASSERT_NE(rescaled(a.filter), rescaled(b.filter)) << a.filter << " vs " << b.filter;
    }
  }
  for (const auto& c : cases) {
    ResizeSettings s;
    s.doImageResize = 1;
    s.imageWidth = 17;
    s.imageHeight = 9;
    // With the aspect not kept, the 17 by 9 target is used as given, matching the direct rescale.
    s.keepAspectRatio = 0;
    s.imageResizeAlgorithm = static_cast<ResizeAlgorithm>(c.code);
    // Resize is told the source is 40 by 30, and its result must equal a direct FreeImage_Rescale
    // with the expected filter.
    EXPECT_EQ(Pixels(Resize(Bitmap(FreeImage_Clone(source.get())), 40, 30, s)), rescaled(c.filter))
        << "code " << c.code;
  }
}

// However the work is split, the pixels must be those of one
// FreeImage_Rescale of the whole, for every filter, shrinking and
// enlarging, odd sizes and every depth.
TEST(Resize, GivesThePixelsOfOneWholeRescale) {
  // The cases shrink and enlarge, with single pixels, very wide and very tall pictures, and 8 and
  // 32 bit depths. Each case runs under all six filters from kFilters.
  const struct {
    int width, height, bpp, toWidth, toHeight;
  } cases[] = {
      {1, 1, 24, 3, 2},   {2, 3, 24, 1, 1},   {41, 29, 24, 17, 9}, {17, 9, 24, 41, 29},
      {301, 7, 24, 5, 3}, {7, 203, 24, 3, 99}, {41, 29, 8, 17, 9},  {41, 29, 32, 17, 9},
  };
  for (const auto& c : cases) {
    for (int algorithm = 0; algorithm <= 5; ++algorithm) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                   std::to_string(c.bpp) + " bits to " + std::to_string(c.toWidth) + "x" +
                   std::to_string(c.toHeight) + ", algorithm " + std::to_string(algorithm));
      const Bitmap original = Pattern(c.width, c.height, c.bpp);
      // The reference is one rescale of the whole picture, with the filter for this code.
      const Bitmap expected(FreeImage_Rescale(original.get(), c.toWidth, c.toHeight,
                                              kFilters[static_cast<size_t>(algorithm)]));
      ResizeSettings s;
      s.doImageResize = 1;
      s.imageWidth = c.toWidth;
      s.imageHeight = c.toHeight;
      s.keepAspectRatio = 0;
      s.imageResizeAlgorithm = static_cast<ResizeAlgorithm>(algorithm);
      const Bitmap out = Resize(Copy(original), c.width, c.height, s);
      ASSERT_TRUE(out);
      ASSERT_TRUE(expected);
      // Depth, size and every byte must agree, so a seam between separately scaled parts would
      // show.
      EXPECT_EQ(FreeImage_GetBPP(out.get()), FreeImage_GetBPP(expected.get()));
      EXPECT_EQ(SizeOf(out), SizeOf(expected));
      EXPECT_EQ(Pixels(out), Pixels(expected));
    }
  }
}

TEST(Resize, UnknownAlgorithmActsAsBicubic) {
  const auto scaled = [](int algorithm) {
    ResizeSettings s;
    s.doImageResize = 1;
    s.imageWidth = 17;
    s.imageHeight = 9;
    s.imageResizeAlgorithm = static_cast<ResizeAlgorithm>(algorithm);
    return Pixels(Resize(Pattern(40, 30, 24), 40, 30, s));
  };
  // Code 3 is bicubic, and 6 and -1 must reproduce its bytes exactly.
  const std::vector<BYTE> bicubic = scaled(3);
  EXPECT_EQ(scaled(6), bicubic);
  EXPECT_EQ(scaled(-1), bicubic);
  // Every other known code must differ from bicubic. Otherwise matching bytes above could come
  // from a filter that merely looks alike.
  for (const int known : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(known);
    EXPECT_NE(scaled(known), bicubic);
  }
}

}  // namespace
}  // namespace kelvaro::engine
