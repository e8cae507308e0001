/*
 * Checks the engine's parallel helpers against single-threaded runs of the same work. RunTasks
 * must run each index once and pass a task's exception to its caller. ForEachBand and MapBands
 * must give the bytes, depth and palette of one call on the whole picture, and ForEachChannel must
 * rebuild a 24-bit picture from its three channels. CorrectColors must match one
 * FreeImage_AdjustColors call. Each comparison builds two copies of the same Pattern picture, one
 * for the reference call and one for the split call, and compares their pixel bytes through
 * support::LineBytes.
 */
#include "engine/parallel.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/adjust.h"
#include "engine/bitmap.h"
#include "engine/bitmap_bytes.h"

namespace kelvaro::engine {
namespace {

// Every byte different from its neighbours, so a band done twice, skipped
// or shifted shows.
Bitmap Pattern(int width, int height, int bpp) {
  // Only the FreeImage_GetLine bytes of each scanline are filled, which are the pixel bytes
  // without row padding.
  Bitmap img(FreeImage_Allocate(width, height, bpp));
  // An 8-bit picture gets a grey ramp palette, with entry i holding grey level i, so its index
  // bytes read as grey levels to the operations under test.
  if (bpp == 8) {
    RGBQUAD* palette = FreeImage_GetPalette(img.get());
    for (int i = 0; i < 256; ++i) {
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
    }
  }
  // Each byte is (i * 11 + y * 29 + 3) mod 256. Row 0 starts 3, 14, 25 and row 1 starts 32, so
  // neighbours along a row differ by 11 and neighbours across rows by 29.
  const unsigned lineBytes = FreeImage_GetLine(img.get());
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(img.get(), y);
    for (unsigned i = 0; i < lineBytes; ++i) line[i] = static_cast<BYTE>(i * 11 + y * 29 + 3);
  }
  return img;
}

TEST(RunTasks, RunsEveryTaskOnceWhateverTheThreads) {
  // The cases cover no tasks, one task on more threads than tasks, an uneven split, one thread, a
  // thread count of 0, and 100 tasks on 7 threads. Only the outcome is checked: each index ran
  // exactly once.
  const struct {
    size_t count;
    unsigned threads;
  } cases[] = {{0, 2}, {1, 2}, {3, 2}, {3, 1}, {5, 0}, {100, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " tasks on " + std::to_string(c.threads) + " threads");
    // One atomic counter per index, so a task run twice, even concurrently, counts 2 and a skipped
    // task counts 0.
    std::vector<std::atomic<int>> runs(c.count);
    RunTasks(c.count, [&](size_t i) { ++runs[i]; }, c.threads);
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << i;
  }
}

TEST(RunTasks, AFailedTaskReachesTheCaller) {
  // Task 3 of 50 throws. With one thread and with two, the exception must come out of RunTasks as
  // std::runtime_error.
  for (const unsigned threads : {1U, 2U}) {
    EXPECT_THROW(RunTasks(50, [](size_t i) {
      if (i == 3) throw std::runtime_error("no memory");
    }, threads), std::runtime_error);
  }
}

// FreeImage_AdjustColors on bands must give the pixels of one call on the
// whole picture, for every depth it adjusts, odd sizes and more bands than
// rows included.
TEST(ForEachBand, ColourCorrectionOnBandsEqualsOneCallOnTheWhole) {
  // Brightness 10, contrast -20, gamma 1.2 and inversion are all per-pixel mappings. A difference
  // between banded and whole results can therefore only come from how the bands cover the rows.
  const auto adjust = [](FIBITMAP* img) {
    return FreeImage_AdjustColors(img, 10, -20, 1.2, TRUE) != FALSE;
  };
  // Sizes run from 1x1, which has fewer rows than any thread count above 1, to 5x101, a tall
  // narrow picture.
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {3, 2}, {17, 9}, {64, 33}, {5, 101}};
  for (const int bpp : {8, 24, 32}) {
    for (const auto& size : sizes) {
      const Bitmap whole = Pattern(size.width, size.height, bpp);
      // The reference is adjusted once, before the thread loop, and reused for every thread count.
      ASSERT_TRUE(adjust(whole.get()));
      for (const unsigned threads : {1U, 2U, 3U, 7U}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " at " +
                     std::to_string(bpp) + " bits on " + std::to_string(threads) + " threads");
        const Bitmap banded = Pattern(size.width, size.height, bpp);
        // ForEachBand reports success as a bool. The banded copy must then hold exactly the
        // reference bytes.
        ASSERT_TRUE(ForEachBand(banded.get(), adjust, threads));
        EXPECT_EQ(support::LineBytes(banded.get()), support::LineBytes(whole.get()));
      }
    }
  }
}

TEST(ForEachBand, AFailedBandFailsTheWholeAndNoImageFails) {
  const Bitmap img = Pattern(8, 8, 24);
  std::atomic<int> calls{0};
  // The call that makes calls equal 1 fails and the other succeeds. The result is false, yet calls
  // reaches 2, so one failed band does not keep the other band from running.
  EXPECT_FALSE(ForEachBand(img.get(), [&](FIBITMAP*) { return ++calls != 1; }, 2));
  EXPECT_EQ(calls, 2);
  // A null picture is a failure even though the band function given here would succeed.
  EXPECT_FALSE(ForEachBand(nullptr, [](FIBITMAP*) { return true; }, 2));
}

// Copies the FreeImage_GetColorsUsed palette entries, or gives an empty vector for a picture
// without a palette. Pictures with and without palettes then compare the same way.
std::vector<RGBQUAD> Palette(FIBITMAP* img) {
  const RGBQUAD* palette = FreeImage_GetPalette(img);
  return palette ? std::vector<RGBQUAD>(palette, palette + FreeImage_GetColorsUsed(img))
                 : std::vector<RGBQUAD>{};
}

// Joined, the bands must be the picture one call on the whole makes:
// pixels, depth and palette, for the ordered dithers (the dither step's
// split) and for point operations, every depth, odd sizes, bands shorter
// than a dither matrix and more threads than bands.
TEST(MapBands, BandsJoinIntoThePictureOfOneCallOnTheWhole) {
  // One operation under test: the function that makes its result from a picture or a band, and the
  // alignment passed to MapBands.
  struct Operation {
    const char* name;
    FIBITMAP* (*make)(FIBITMAP*);
    unsigned alignment;
  };
  // Point operations take alignment 1. The dithers take 48, a common multiple of the matrix sides
  // 4, 6, 8 and 16 named in their labels (48 = 3 × 16 = 8 × 6).
  const Operation operations[] = {
      {"greyscale", [](FIBITMAP* dib) { return FreeImage_ConvertToGreyscale(dib); }, 1},
      {"threshold", [](FIBITMAP* dib) { return FreeImage_Threshold(dib, 100); }, 1},
      {"Bayer 4x4", [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_BAYER4x4); }, 48},
      {"Bayer 8x8", [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_BAYER8x8); }, 48},
      {"Bayer 16x16", [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_BAYER16x16); }, 48},
      {"cluster 6x6", [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_CLUSTER6x6); }, 48},
      {"cluster 8x8", [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_CLUSTER8x8); }, 48},
      {"cluster 16x16", [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_CLUSTER16x16); }, 48},
  };
  // Heights 47 and 49 sit one row either side of 48, 97 one row past 96, and 130 leaves 34 rows
  // after 96. This tests heights next to and between multiples of the dither alignment.
  const struct {
    int width, height;
  } sizes[] = {{1, 1}, {3, 47}, {17, 49}, {33, 97}, {9, 130}};
  for (const Operation& op : operations) {
    for (const int bpp : {8, 24, 32}) {
      for (const auto& size : sizes) {
        const Bitmap original = Pattern(size.width, size.height, bpp);
        // The reference is one call of the same operation on the unsplit picture, made once per
        // operation, depth and size.
        const Bitmap whole(op.make(original.get()));
        ASSERT_TRUE(whole);
        for (const unsigned threads : {1U, 2U, 3U, 7U}) {
          SCOPED_TRACE(std::string(op.name) + ", " + std::to_string(size.width) + "x" +
                       std::to_string(size.height) + " at " + std::to_string(bpp) + " bits on " +
                       std::to_string(threads) + " threads");
          const Bitmap banded = MapBands(
              original.get(), [&op](FIBITMAP* band) { return Bitmap(op.make(band)); }, op.alignment,
              threads);
          ASSERT_TRUE(banded);
          EXPECT_EQ(FreeImage_GetBPP(banded.get()), FreeImage_GetBPP(whole.get()));
          EXPECT_EQ(FreeImage_GetHeight(banded.get()), FreeImage_GetHeight(whole.get()));
          EXPECT_EQ(support::LineBytes(banded.get()), support::LineBytes(whole.get()));
          // Depth, height, pixel bytes and palette must all match. Sizes are asserted equal first,
          // so memcmp reads only entries both palettes hold.
          const std::vector<RGBQUAD> expected = Palette(whole.get());
          const std::vector<RGBQUAD> palette = Palette(banded.get());
          ASSERT_EQ(palette.size(), expected.size());
          EXPECT_EQ(std::memcmp(palette.data(), expected.data(), palette.size() * sizeof(RGBQUAD)), 0);
        }
      }
    }
  }
}

// Bands that do not join (here of different sizes) give way to one call on
// the whole picture.
TEST(MapBands, BandsThatDoNotJoinGiveWayToOneCallOnTheWhole) {
  const Bitmap original = Pattern(10, 10, 24);
  std::atomic<int> calls{0};
  // With 2 threads, calls reaches 3. Two band calls each get fewer than 10 rows and come back 4x3.
  // The third call, on the whole 10-row picture, comes back 4x10, and that is the result returned.
  const Bitmap out = MapBands(original.get(), [&calls](FIBITMAP* picture) {
    ++calls;
    const unsigned height = FreeImage_GetHeight(picture);
    return Bitmap(FreeImage_Rescale(picture, 4, height == 10 ? 10 : 3, FILTER_BOX));
  }, 1, 2);
  ASSERT_TRUE(out);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(FreeImage_GetHeight(out.get()), 10u);
  EXPECT_EQ(FreeImage_GetWidth(out.get()), 4u);
}

// The pattern's three channels all differ, so a channel put back in the
// wrong place shows.
TEST(ForEachChannel, PutsEachChannelBackWhereItCameFrom) {
  // Each thread count hands ForEachChannel a fresh clone of the pattern, so the original stays
  // untouched to compare against.
  for (const unsigned threads : {1U, 2U, 3U}) {
    SCOPED_TRACE(threads);
    const Bitmap original = Pattern(13, 7, 24);
    std::atomic<int> calls{0};
    // The function clones each channel unchanged, so the result must equal the original byte for
    // byte. A calls count of 3 shows one call per channel.
    const Bitmap same = ForEachChannel(Bitmap(FreeImage_Clone(original.get())),
                                       [&](FIBITMAP* channel) {
                                         ++calls;
                                         return Bitmap(FreeImage_Clone(channel));
                                       },
                                       threads);
    ASSERT_TRUE(same);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(support::LineBytes(same.get()), support::LineBytes(original.get()));
  }
}

TEST(ForEachChannel, OtherDepthsAndFailedChannelsGiveNoPicture) {
  const auto copy = [](FIBITMAP* channel) { return Bitmap(FreeImage_Clone(channel)); };
  // 8-bit and 32-bit pictures give an empty Bitmap, and so does an empty input, even with a copy
  // function that would succeed.
  for (const int bpp : {8, 32}) EXPECT_FALSE(ForEachChannel(Pattern(5, 5, bpp), copy)) << bpp;
  EXPECT_FALSE(ForEachChannel(Bitmap(), copy));
  std::atomic<int> calls{0};
  // Only the second channel's call returns an empty Bitmap, and that one failure empties the whole
  // result.
  EXPECT_FALSE(ForEachChannel(Pattern(5, 5, 24), [&calls](FIBITMAP* channel) {
    return ++calls == 2 ? Bitmap() : Bitmap(FreeImage_Clone(channel));
  }));
  // Channels of different sizes cannot be joined.
  calls = 0;
  // calls is reset, so it is the third call, not the first, that comes back rescaled to 3x3 while
  // the other two stay 5x5.
  EXPECT_FALSE(ForEachChannel(Pattern(5, 5, 24), [&calls](FIBITMAP* channel) {
    return ++calls == 3 ? Bitmap(FreeImage_Rescale(channel, 3, 3, FILTER_BOX))
                        : Bitmap(FreeImage_Clone(channel));
  }));
}

TEST(CorrectColors, GivesThePixelsOfOneCallOnTheWholePicture) {
  // Correction on, with brightness 10, contrast 10 and gamma 1.2, must give the same bytes as one
  // FreeImage_AdjustColors call with those values and no inversion, at each depth the band test
  // covers.
  ColorCorrectionSettings s;
  s.doImageColorCorrection = 1;
  s.imageBrightness = 10;
  s.imageContrast = 10;
  s.imageGamma = 1.2f;
  for (const int bpp : {8, 24, 32}) {
    SCOPED_TRACE(bpp);
    const Bitmap whole = Pattern(37, 23, bpp);
    // The reference adjusts its pattern in place. CorrectColors is given a second, fresh pattern
    // and returns its own result.
    FreeImage_AdjustColors(whole.get(), 10, 10, 1.2f, FALSE);
    const Bitmap out = CorrectColors(Pattern(37, 23, bpp), s);
    ASSERT_TRUE(out);
    EXPECT_EQ(support::LineBytes(out.get()), support::LineBytes(whole.get()));
  }
}

}  // namespace
}  // namespace kelvaro::engine
