/*
 * Tests the engine's colour steps and its output-depth conversion on tiny FreeImage pictures.
 * Helpers build one-row 24-bit pictures of known colours, convert them to other depths, read
 * colours back through the palette or the pixel, and dump scanline bytes for exact comparison.
 * Each step takes a Bitmap by value and returns one; switched off it returns the very same
 * FIBITMAP, and null input gives null. ChooseOutputDepth fixes job.outputBpp, and OutputDepth
 * converts to that depth in a way that can depend on the output format.
 */
#include "engine/adjust.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <vector>

namespace kelvaro::engine {
namespace {

// Defaulted equality lets EXPECT_EQ compare colours, and operator<< below prints failures as
// numbers.
struct Rgb {
  BYTE r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  // BYTE is unsigned char, so without the int casts the channels would print as characters.
  return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// The colour at (x, y) whatever the depth: through the palette for indexed
// pictures, from the pixel otherwise.
Rgb ColorAt(const Bitmap& img, unsigned x, unsigned y) {
  RGBQUAD q{};
  // Pictures of 8 bits or fewer hold palette indices, so the colour comes from the palette entry.
  // Deeper ones are read directly.
  if (FreeImage_GetBPP(img.get()) <= 8) {
    BYTE index = 0;
    FreeImage_GetPixelIndex(img.get(), x, y, &index);
    q = FreeImage_GetPalette(img.get())[index];
  } else {
    FreeImage_GetPixelColor(img.get(), x, y, &q);
  }
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// A 24-bit picture of the given colours, one row (y = 0).
Bitmap Row24(const std::vector<Rgb>& colors) {
  Bitmap img(FreeImage_Allocate(static_cast<int>(colors.size()), 1, 24));
  for (unsigned x = 0; x < colors.size(); ++x) {
    // The braces follow RGBQUAD's field order, blue first, so the red given lands in rgbRed.
    RGBQUAD q{colors[x].b, colors[x].g, colors[x].r, 0};
    FreeImage_SetPixelColor(img.get(), x, 0, &q);
  }
  return img;
}

// A square whose grey level rises from left to right and top to bottom, so
// every dithering pattern leaves its own mark.
Bitmap Gradient24(unsigned size) {
  Bitmap img(FreeImage_Allocate(static_cast<int>(size), static_cast<int>(size), 24));
  for (unsigned y = 0; y < size; ++y) {
    for (unsigned x = 0; x < size; ++x) {
      // With size 48, pixel (47, 0) gets 47 * 255 / 48 = 249. Pixel (47, 47) gets 249 + 141 = 390,
      // which wraps to 134, so the rows differ as well as the columns.
      const BYTE v = static_cast<BYTE>((x * 255 / size + y * 3) % 256);
      RGBQUAD q{v, v, v, 0};
      FreeImage_SetPixelColor(img.get(), x, y, &q);
    }
  }
  return img;
}

// Concatenates FreeImage_GetLine bytes of each scanline, giving an exact byte-for-byte image for
// comparing two dithers.
std::vector<BYTE> Bits(const Bitmap& img) {
  std::vector<BYTE> bytes;
  for (unsigned y = 0; y < FreeImage_GetHeight(img.get()); ++y) {
    const BYTE* line = FreeImage_GetScanLine(img.get(), static_cast<int>(y));
    bytes.insert(bytes.end(), line, line + FreeImage_GetLine(img.get()));
  }
  return bytes;
}

// Red, green, blue, white, black in a picture of the given depth.
const std::vector<Rgb> kColors = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}};

// Builds kColors at the given depth: 1 bit by thresholding at 128, 16 bits as 5-6-5, and 48 bits
// as RGB16. Depth 24 and any unlisted depth return the 24-bit row unchanged.
Bitmap ColorsAt(unsigned bpp) {
  Bitmap img = Row24(kColors);
  switch (bpp) {
    case 1: return Bitmap(FreeImage_Threshold(img.get(), 128));
    case 4: return Bitmap(FreeImage_ConvertTo4Bits(img.get()));
    case 8: return Bitmap(FreeImage_ConvertTo8Bits(img.get()));
    case 16: return Bitmap(FreeImage_ConvertTo16Bits565(img.get()));
    case 32: return Bitmap(FreeImage_ConvertTo32Bits(img.get()));
    case 48: return Bitmap(FreeImage_ConvertToRGB16(img.get()));
    default: return img;
  }
}

// Turns colour correction on, so the other values take effect.
ColorCorrectionSettings WithColorCorrection(int brightness, int contrast, float gamma, int invert) {
  ColorCorrectionSettings s;
  s.doImageColorCorrection = 1;
  s.imageBrightness = brightness;
  s.imageContrast = contrast;
  s.imageGamma = gamma;
  s.imageInvert = static_cast<int8_t>(invert);
  return s;
}

// The settings type is recovered from on, so each step is called once with default settings and
// once switched on with a null Bitmap. The first must return the same pointer and the second null.
TEST(ColorSteps, SwitchedOffStepsHandBackTheSameImage) {
  // Each step with its settings as they are by default (off) and switched on.
  const auto check = [](auto step, const auto& on) {
    Bitmap img = Row24(kColors);
    FIBITMAP* before = img.get();
    Bitmap out = step(std::move(img), std::remove_cvref_t<decltype(on)>{});
    EXPECT_EQ(out.get(), before);
    EXPECT_EQ(step(Bitmap(), on), nullptr);
  };
  check(CorrectColors, ColorCorrectionSettings{.doImageColorCorrection = 1});
  check(Greyscale, GreyscaleSettings{.doImageGreyscale = 1});
  check(Threshold, ThresholdSettings{.doImageThreshold = 1});
  check(Dither, DitherSettings{.doImageDither = 1});
}

TEST(CorrectColors, NeutralValuesKeepThePixelsAndInvertMirrorsThem) {
  Bitmap neutral = CorrectColors(Row24(kColors), WithColorCorrection(0, 0, 1.0f, 0));
  // Inverting takes each channel from 255: 10, 100, 250 become 245, 155, 5.
  Bitmap inverted = CorrectColors(Row24({{10, 100, 250}}), WithColorCorrection(0, 0, 1.0f, 1));
  for (unsigned x = 0; x < kColors.size(); ++x) EXPECT_EQ(ColorAt(neutral, x, 0), kColors[x]);
  EXPECT_EQ(ColorAt(inverted, 0, 0), (Rgb{245, 155, 5}));
}

TEST(CorrectColors, BrightnessAndGammaMoveGreysTheExpectedWay) {
  const Rgb grey{100, 100, 100};
  EXPECT_GT(ColorAt(CorrectColors(Row24({grey}), WithColorCorrection(50, 0, 1.0f, 0)), 0, 0).r, 100);
  EXPECT_LT(ColorAt(CorrectColors(Row24({grey}), WithColorCorrection(-50, 0, 1.0f, 0)), 0, 0).r, 100);
  EXPECT_GT(ColorAt(CorrectColors(Row24({grey}), WithColorCorrection(0, 0, 2.0f, 0)), 0, 0).r, 100);
}

// 1-, 4- and 48-bit pictures come out at 24 bits, while 8, 24 and 32 keep their depth. At every
// depth white inverts to black and black to white.
TEST(CorrectColors, DepthsItCannotAdjustBecome24Bits) {
  struct Case {
    unsigned bpp;
    unsigned expectedBpp;
  };
  for (const Case c : {Case{1, 24}, Case{4, 24}, Case{8, 8}, Case{24, 24}, Case{32, 32}, Case{48, 24}}) {
    Bitmap out = CorrectColors(ColorsAt(c.bpp), WithColorCorrection(0, 0, 1.0f, 1));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(FreeImage_GetBPP(out.get()), c.expectedBpp) << c.bpp;
    EXPECT_EQ(ColorAt(out, 3, 0), (Rgb{0, 0, 0})) << c.bpp;  // white inverted
    EXPECT_EQ(ColorAt(out, 4, 0), (Rgb{255, 255, 255})) << c.bpp;
  }
}

// From any depth the result is 8 bits, and red comes back with equal channels, meaning a true
// grey.
TEST(Greyscale, GivesEightBitGreyFromEveryDepth) {
  GreyscaleSettings s;
  s.doImageGreyscale = 1;
  for (unsigned bpp : {1u, 4u, 8u, 16u, 24u, 32u, 48u}) {
    Bitmap out = Greyscale(ColorsAt(bpp), s);
    ASSERT_NE(out, nullptr) << bpp;
    EXPECT_EQ(FreeImage_GetBPP(out.get()), 8u) << bpp;
    EXPECT_EQ(ColorAt(out, 3, 0), (Rgb{255, 255, 255})) << bpp;
    EXPECT_EQ(ColorAt(out, 4, 0), (Rgb{0, 0, 0})) << bpp;
    const Rgb red = ColorAt(out, 0, 0);
    EXPECT_TRUE(red.r == red.g && red.g == red.b) << bpp;
  }
}

TEST(Threshold, SplitsAtTheLevelAndClampsLevelsOutsideAByte) {
  struct Case {
    int level;
    bool darkIsWhite;   // grey 40
    bool brightIsWhite; // grey 200
  };
  // Greys 40 and 200 are split by level 100, level 0 turns both white and 255 turns both black.
  // Levels outside 0 to 255 act as the nearest end.
  const Case cases[] = {
      {100, false, true},
      {0, true, true},
      {255, false, false},
      // 300 must not wrap to 44, which would turn the bright grey white.
      {300, false, false},
      {-5, true, true},
  };
  for (const auto& c : cases) {
    ThresholdSettings s;
    s.doImageThreshold = 1;
    s.imageThreshold = c.level;
    Bitmap out = Threshold(Row24({{40, 40, 40}, {200, 200, 200}}), s);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(FreeImage_GetBPP(out.get()), 1u);
    EXPECT_EQ(ColorAt(out, 0, 0).r == 255, c.darkIsWhite) << c.level;
    EXPECT_EQ(ColorAt(out, 1, 0).r == 255, c.brightIsWhite) << c.level;
  }
}

// Codes 0 to 6 map to Floyd-Steinberg, Bayer 4, 8 and 16, and Cluster 6, 8 and 16. Codes 7 and -1
// fall back to Floyd-Steinberg.
TEST(Dither, MapsEachAlgorithmCodeToItsFreeImageAlgorithm) {
  struct Case {
    int code;
    FREE_IMAGE_DITHER algorithm;
  };
  const Case cases[] = {
      {0, FID_FS},         {1, FID_BAYER4x4},   {2, FID_BAYER8x8},     {3, FID_BAYER16x16},
      {4, FID_CLUSTER6x6}, {5, FID_CLUSTER8x8}, {6, FID_CLUSTER16x16}, {7, FID_FS},
      {-1, FID_FS},
  };
  const Bitmap source = Gradient24(48);
  // The fixture must tell the algorithms apart, or the mapping is not shown.
  for (const auto& a : cases) {
    for (const auto& b : cases) {
      if (a.algorithm == b.algorithm) continue;
      Bitmap da(FreeImage_Dither(source.get(), a.algorithm));
      Bitmap db(FreeImage_Dither(source.get(), b.algorithm));
      ASSERT_NE(Bits(da), Bits(db)) << a.algorithm << " vs " << b.algorithm;
    }
  }
  for (const auto& c : cases) {
    DitherSettings s;
    s.doImageDither = 1;
    s.imageDitherAlgorithm = static_cast<DitherAlgorithm>(c.code);
    // A clone is handed over because Dither takes the bitmap, which keeps source intact for the
    // expected result below.
    Bitmap out = Dither(Bitmap(FreeImage_Clone(source.get())), s);
    Bitmap expected(FreeImage_Dither(source.get(), c.algorithm));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(FreeImage_GetBPP(out.get()), 1u);
    EXPECT_EQ(Bits(out), Bits(expected)) << "code " << c.code;
  }
}

TEST(ColorSteps, GreyscaleThresholdAndDitherTogetherEndInBlackAndWhite) {
  // Greyscale gives 8 bits, the threshold at 128 gives 1 bit, and dithering with the default
  // algorithm keeps 1 bit. White and black survive the whole chain.
  Bitmap img = Dither(Threshold(Greyscale(Row24(kColors), {.doImageGreyscale = 1}),
                                {.doImageThreshold = 1, .imageThreshold = 128}),
                      {.doImageDither = 1});
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(img.get()), 1u);
  EXPECT_EQ(ColorAt(img, 3, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(ColorAt(img, 4, 0), (Rgb{0, 0, 0}));
}

// By default automatic depth is off and the source is taken as 24-bit.
Job JobFor(const char* format, int outputBpp, int autoBpp = 0, int sourceBpp = 24) {
  Job job;
  job.outputFormat = format;
  job.outputBpp = outputBpp;
  job.autoBpp = static_cast<int8_t>(autoBpp);
  job.sourceBpp = sourceBpp;
  return job;
}

// For PSD, automatic depth picks 32 from every source and writes it into job.outputBpp. Red and
// blue are checked only from 16 bits up, since lower depths need not keep them; alpha must be
// fully opaque.
TEST(OutputDepth, AutomaticPsdDepthIsAlways32AndKeepsTheColours) {
  for (unsigned bpp : {1u, 4u, 8u, 16u, 24u, 32u}) {
    Job job = JobFor("psd", 0, 1, static_cast<int>(bpp));
    Bitmap out = OutputDepth(ColorsAt(bpp), ChooseOutputDepth(job), job.outputFormat);
    EXPECT_EQ(job.outputBpp, 32) << bpp;
    ASSERT_NE(out, nullptr) << bpp;
    EXPECT_EQ(FreeImage_GetBPP(out.get()), 32u) << bpp;
    EXPECT_EQ(ColorAt(out, 3, 0), (Rgb{255, 255, 255})) << bpp;
    EXPECT_EQ(ColorAt(out, 4, 0), (Rgb{0, 0, 0})) << bpp;
    if (bpp >= 16) {
      EXPECT_EQ(ColorAt(out, 0, 0), (Rgb{255, 0, 0})) << bpp;
      EXPECT_EQ(ColorAt(out, 2, 0), (Rgb{0, 0, 255})) << bpp;
    }
    RGBQUAD q{};
    FreeImage_GetPixelColor(out.get(), 0, 0, &q);
    EXPECT_EQ(q.rgbReserved, 255) << bpp;
  }
}

TEST(OutputDepth, ConvertsToEveryDepthOfTheTable) {
  struct Case {
    const char* format;
    int target;
    unsigned bpp;
    FREE_IMAGE_TYPE type;
  };
  // Each target must give its bit depth and FreeImage type from 8-, 24- and 32-bit sources. 48
  // bits become FIT_RGB16, 96 become FIT_RGBF, and the rest stay FIT_BITMAP.
  const Case cases[] = {
      {"bmp", 1, 1, FIT_BITMAP},   {"bmp", 4, 4, FIT_BITMAP},   {"png", 8, 8, FIT_BITMAP},
      {"jpg", 8, 8, FIT_BITMAP},   {"bmp", 16, 16, FIT_BITMAP}, {"tga", 16, 16, FIT_BITMAP},
      {"bmp", 24, 24, FIT_BITMAP}, {"psd", 32, 32, FIT_BITMAP}, {"png", 48, 48, FIT_RGB16},
      {"exr", 96, 96, FIT_RGBF},
  };
  for (const auto& c : cases) {
    for (unsigned source : {8u, 24u, 32u}) {
      Bitmap out = OutputDepth(ColorsAt(source), c.target, c.format);
      ASSERT_NE(out, nullptr) << c.format << " " << c.target << " from " << source;
      EXPECT_EQ(FreeImage_GetBPP(out.get()), c.bpp) << c.format << " " << c.target;
      EXPECT_EQ(FreeImage_GetImageType(out.get()), c.type) << c.format << " " << c.target;
    }
  }
}

TEST(OutputDepth, EightAndSixteenBitsDependOnTheFormat) {
  // Formats of the JPEG family get 8-bit grey, the others a colour palette.
  Bitmap grey = OutputDepth(Row24(kColors), 8, "jpg");
  Bitmap palette = OutputDepth(Row24(kColors), 8, "png");
  const Rgb greyRed = ColorAt(grey, 0, 0);
  EXPECT_TRUE(greyRed.r == greyRed.g && greyRed.g == greyRed.b);
  EXPECT_EQ(ColorAt(palette, 0, 0), (Rgb{255, 0, 0}));

  // Icons and Targa files take 5-5-5 pixels, the others 5-6-5.
  EXPECT_EQ(FreeImage_GetGreenMask(OutputDepth(Row24(kColors), 16, "tga").get()),
            FI16_555_GREEN_MASK);
  EXPECT_EQ(FreeImage_GetGreenMask(OutputDepth(Row24(kColors), 16, "bmp").get()),
            FI16_565_GREEN_MASK);
}

TEST(OutputDepth, KeepsAnImageAlreadyAtTheTargetAndFailsAnUnknownTarget) {
  Bitmap img = Row24(kColors);
  FIBITMAP* before = img.get();
  // An image already at the target comes back as the same pointer, without a copy.
  EXPECT_EQ(OutputDepth(std::move(img), 24, "bmp").get(), before);

  // Depths outside the table yield null, as does a null image.
  for (int target : {0, 2, 12, 64}) {
    EXPECT_EQ(OutputDepth(Row24(kColors), target, "bmp"), nullptr) << target;
  }
  EXPECT_EQ(OutputDepth(Bitmap(), 32, "psd"), nullptr);
}

TEST(OutputDepth, AutomaticDepthFollowsTheSourceForEachFile) {
  // The depth the job chooses for its file, and the picture at it.
  const auto toJobDepth = [](Job& job) {
    return OutputDepth(Row24(kColors), ChooseOutputDepth(job), job.outputFormat);
  };
  // The same job is reused, so each ChooseOutputDepth call rewrites outputBpp from the current
  // sourceBpp, 8 and then 24.
  Job job = JobFor("bmp", 0, 1, 8);
  EXPECT_EQ(FreeImage_GetBPP(toJobDepth(job).get()), 8u);
  EXPECT_EQ(job.outputBpp, 8);
  job.sourceBpp = 24;
  EXPECT_EQ(FreeImage_GetBPP(toJobDepth(job).get()), 24u);
  EXPECT_EQ(job.outputBpp, 24);
  // A depth given by hand stays whatever the source.
  Job fixed = JobFor("bmp", 24, 0, 8);
  EXPECT_EQ(FreeImage_GetBPP(toJobDepth(fixed).get()), 24u);
}

}  // namespace
}  // namespace kelvaro::engine
