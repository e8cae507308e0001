/*
 * Builds image files byte by byte or through libjpeg and zlib, writes them to a temporary folder,
 * and checks what LoadImageFile and DecodePng make of them. The helpers write little-endian fields
 * for BMP, big-endian fields and CRC-checked chunks for PNG, and JPEGs from a row callback,
 * optionally with a custom progressive scan script. The tests cover PNG round trips with straight
 * alpha, the side and pixel caps, BMP layouts and bit depths, JPEG detection by content rather
 * than by name, refusal of broken or oversized input, a FIFO that must not block, and a cap on
 * progressive scans.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "platform/canvas.h"
#include "platform/canvas_decode.h"
#include "support/fifo.h"
#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

// Writes the low byte first, as BMP fields are stored; Put32 writes the low half and then the high
// half, so 0x12345678 becomes the bytes 78 56 34 12.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
// Writes the most significant byte first, as PNG lengths, dimensions and checksums are stored.
void PutBig32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// A BMP with a plain 40-byte info header; rows are given top to bottom,
// already padded, and stored bottom-up unless topDown.
std::string Bmp(int width, int height, int bpp, const std::vector<uint32_t>& palette,
                const std::vector<std::string>& rowsTopDown, bool topDown = false,
                uint32_t compression = 0) {
  // Bottom-up storage reverses the row order, so the last row given comes first in the file.
  std::string pixels;
  if (topDown) {
    for (const auto& row : rowsTopDown) pixels += row;
  } else {
    for (auto it = rowsTopDown.rbegin(); it != rowsTopDown.rend(); ++it) pixels += *it;
  }
  // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
  // palette entry; with a 2-entry palette that is 62.
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
  std::string s = "BM";
  Put32(s, offset + static_cast<uint32_t>(pixels.size()));
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  // A negative height marks a top-down file.
  Put32(s, static_cast<uint32_t>(topDown ? -height : height));
  Put16(s, 1);
  Put16(s, static_cast<uint32_t>(bpp));
  Put32(s, compression);
  Put32(s, static_cast<uint32_t>(pixels.size()));
  Put32(s, 2835);
  Put32(s, 2835);
  // The colour count equals the palette length, and each entry is written as one 32-bit
  // little-endian value.
  Put32(s, static_cast<uint32_t>(palette.size()));
  Put32(s, 0);
  for (uint32_t bgr : palette) Put32(s, bgr);
  return s + pixels;
}

// A PNG chunk is its data length, then the type and data, then a CRC-32 computed over the type and
// data only, without the length.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string s;
  PutBig32(s, static_cast<uint32_t>(data.size()));
  std::string body = type + data;
  s += body;
  PutBig32(s, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                          static_cast<uInt>(body.size()))));
  return s;
}

// Signature and header only: enough for the dimensions to be read.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  std::string ihdr;
  PutBig32(ihdr, width);
  PutBig32(ihdr, height);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr);
}

// A JPEG at quality 100 whose row y is rowAt(y); a scan script, when given,
// replaces the encoder's own.
std::string EncodeJpeg(int width, int height, int components, J_COLOR_SPACE space,
                       const std::function<std::vector<unsigned char>(int)>& rowAt,
                       std::vector<jpeg_scan_info> script = {}) {
  // libjpeg's default error manager ends the process on a fatal error rather than throwing.
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates the output buffer itself and fills in buffer and size when compression
  // finishes; the bytes are copied out and the buffer is then released with free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // libjpeg reads the script during compression, so it must stay alive until the end; this
  // function owns the script, so its data pointer stays valid throughout.
  if (!script.empty()) {
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&info, TRUE);
  // Rows are requested in order, one scanline per call, so rowAt sees y from 0 to height - 1.
  while (info.next_scanline < info.image_height) {
    std::vector<unsigned char> row = rowAt(static_cast<int>(info.next_scanline));
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return bytes;
}

std::string Jpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  return EncodeJpeg(width, height, 3, JCS_RGB, [&](int) {
    std::vector<unsigned char> row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), {r, g, b});
    return row;
  });
}

// A grey progressive JPEG in which every coefficient has its own first scan
// and then one refinement scan per bit of precision it held back: a valid
// file with 1 + 63 * (heldBits + 1) scans.
std::string ManyScanJpeg(int side, int heldBits) {
  std::vector<jpeg_scan_info> script;
  // The first scan carries only the DC coefficients, at full precision.
  script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
  for (int k = 1; k < 64; ++k) {
    // Coefficient k gets a first scan of its own with its lowest heldBits bits held back, and each
    // refinement then adds one bit; with heldBits 7 this gives 505 scans in all, and with 8 it
    // gives 568.
    script.push_back({1, {0, 0, 0, 0}, k, k, 0, heldBits});
    for (int bit = heldBits; bit > 0; --bit) {
      script.push_back({1, {0, 0, 0, 0}, k, k, bit, bit - 1});
    }
  }
  return EncodeJpeg(
      side, side, 1, JCS_GRAYSCALE,
      [&](int y) {
        std::vector<unsigned char> row(static_cast<size_t>(side));
        for (int x = 0; x < side; ++x) {
          // Pixel values follow x * 7 + y * 3, so pixel (1, 0) is 7.
          row[static_cast<size_t>(x)] = static_cast<unsigned char>(x * 7 + y * 3);
        }
        return row;
      },
      std::move(script));
}

class ImageFiles : public ::testing::Test {
 protected:
  support::TempDir dir_{"canvas"};
};

TEST_F(ImageFiles, PngRoundTripKeepsStraightColours) {
  auto canvas = Canvas::Create(3, 2);
  ASSERT_TRUE(canvas);
  canvas->setPixel(0, 0, {255, 0, 0, 255});
  canvas->setPixel(1, 0, {10, 200, 30, 128});
  canvas->setPixel(2, 1, {250, 250, 250, 3});
  // encodePng returns the bytes in memory; the test writes them to disk so that they go through
  // the file loader.
  const std::vector<uint8_t> png = canvas->encodePng();
  ASSERT_FALSE(png.empty());
  const std::string path =
      dir_.write("round.png", std::string(png.begin(), png.end()));

  auto loaded = LoadImageFile(path);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->hasAlpha);
  ASSERT_EQ(loaded->canvas.width(), 3);
  ASSERT_EQ(loaded->canvas.height(), 2);
  // The fully opaque pixel must come back exact and the half-transparent one within 1 per channel,
  // which shows that the colours were not premultiplied.
  EXPECT_EQ(loaded->canvas.pixel(0, 0), (Color{255, 0, 0, 255}));
  const Color half = loaded->canvas.pixel(1, 0);
  EXPECT_EQ(half.a, 128);
  EXPECT_NEAR(half.r, 10, 1);
  EXPECT_NEAR(half.g, 200, 1);
  EXPECT_NEAR(half.b, 30, 1);
  // A pixel that was never set comes back as transparent black.
  EXPECT_EQ(loaded->canvas.pixel(0, 1), (Color{0, 0, 0, 0}));
  EXPECT_EQ(loaded->canvas.pixel(2, 1).a, 3);
}

TEST_F(ImageFiles, PngBytesDecodeWithinTheSideTheCallerAllows) {
  auto canvas = Canvas::Create(3, 2);
  ASSERT_TRUE(canvas);
  canvas->setPixel(0, 0, {255, 0, 0, 255});
  canvas->setPixel(2, 1, {250, 250, 250, 3});
  const std::vector<uint8_t> encoded = canvas->encodePng();
  const std::string png(encoded.begin(), encoded.end());

  // The second argument is the largest side allowed; 3 just admits a 3 by 2 image.
  const auto image = DecodePng(png, 3);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_TRUE(image->hasAlpha);
  ASSERT_EQ(image->pixels.size(), 3u * 2 * 4);
  EXPECT_EQ(std::vector<uint8_t>(image->pixels.begin(), image->pixels.begin() + 4),
            (std::vector<uint8_t>{255, 0, 0, 255}));
  // Pixel (2, 1) sits at index 1 * 3 + 2 = 5 in row-major RGBA, and its alpha is the fourth byte.
  EXPECT_EQ(image->pixels[5 * 4 + 3], 3);

  struct Refused {
    const char* name;
    std::string bytes;
    int maxSide;
  };
  // The 8000 by 8000 header passes the side limit of 9000 but is still refused, so a separate cap
  // on the whole load applies.
  const Refused refused[] = {
      {"wider than allowed", png, 2},
      {"beyond the load cap", PngHeaderOnly(8000, 8000), 9000},
      {"cut short", png.substr(0, png.size() / 2), 3},
      {"no png", "GIF89a", 3},
  };
  for (const Refused& c : refused) EXPECT_FALSE(DecodePng(c.bytes, c.maxSide)) << c.name;
}

struct BmpCase {
  const char* name;
  std::string bytes;
  Color topLeft;
  Color bottomRight;
  bool hasAlpha;
};

TEST_F(ImageFiles, DecodesBmpVariants) {
  // Each 24-bit row holds two 3-byte pixels plus two padding bytes, which bring it to a multiple
  // of four.
  const std::string bgr24Top = std::string("\x00\x00\xFF\x00\xFF\x00", 6) + std::string(2, '\0');
  const std::string bgr24Bottom = std::string("\xFF\x00\x00\x10\x20\x30", 6) + std::string(2, '\0');
  // The bottom-up and top-down files store the same rows in opposite orders and must give the same
  // pixels; both 32-bit cases report hasAlpha, and when every fourth byte is zero the pixels read
  // as opaque.
  const std::vector<BmpCase> cases = {
      {"24-bit bottom-up", Bmp(2, 2, 24, {}, {bgr24Top, bgr24Bottom}), {255, 0, 0, 255},
       {0x30, 0x20, 0x10, 255}, false},
      {"24-bit top-down", Bmp(2, 2, 24, {}, {bgr24Top, bgr24Bottom}, true), {255, 0, 0, 255},
       {0x30, 0x20, 0x10, 255}, false},
      {"8-bit palette", Bmp(2, 2, 8, {0x0000FF, 0x00FF00}, {std::string("\x00\x01\0\0", 4),
                                                          std::string("\x01\x00\0\0", 4)}),
       {0, 0, 255, 255}, {0, 0, 255, 255}, false},
      {"1-bit palette", Bmp(2, 2, 1, {0x000000, 0xFFFFFF}, {std::string("\x80\0\0\0", 4),
                                                         std::string("\x40\0\0\0", 4)}),
       {255, 255, 255, 255}, {255, 255, 255, 255}, false},
      {"16-bit 5-5-5", Bmp(1, 1, 16, {}, {std::string("\x00\x7C\0\0", 4)}), {255, 0, 0, 255},
       {255, 0, 0, 255}, false},
      {"32-bit with alpha", Bmp(2, 1, 32, {}, {std::string("\xFF\x00\x00\x80\x00\x00\xFF\xFF", 8)}),
       {0, 0, 255, 128}, {255, 0, 0, 255}, true},
      {"32-bit with unused fourth byte",
       Bmp(2, 1, 32, {}, {std::string("\xFF\x00\x00\x00\x00\x00\xFF\x00", 8)}),
       {0, 0, 255, 255}, {255, 0, 0, 255}, true},
  };
  for (const BmpCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto loaded = LoadImageFile(dir_.write("case.bmp", c.bytes));
    ASSERT_TRUE(loaded);
    const Canvas& canvas = loaded->canvas;
    EXPECT_EQ(canvas.pixel(0, 0), c.topLeft);
    // Only the two corners are compared, which is enough to tell whether the row order was
    // honoured.
    EXPECT_EQ(canvas.pixel(canvas.width() - 1, canvas.height() - 1), c.bottomRight);
    EXPECT_EQ(loaded->hasAlpha, c.hasAlpha);
  }
}

TEST_F(ImageFiles, DecodesJpegWithoutAlphaWhateverItsName) {
  // The .png name does not decide the format; the content is decoded as JPEG.
  auto loaded = LoadImageFile(dir_.write("named.png", Jpeg(8, 4, 200, 40, 40)));
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->hasAlpha);
  EXPECT_EQ(loaded->canvas.width(), 8);
  EXPECT_EQ(loaded->canvas.height(), 4);
  const Color c = loaded->canvas.pixel(3, 2);
  // JPEG is lossy even at quality 100, so a margin of 4 is allowed.
  EXPECT_NEAR(c.r, 200, 4);
  EXPECT_NEAR(c.g, 40, 4);
  EXPECT_NEAR(c.b, 40, 4);
  EXPECT_EQ(c.a, 255);
}

TEST_F(ImageFiles, RefusesUnreadableCorruptAndOversizedFiles) {
  const std::string goodBmp = Bmp(2, 2, 24, {}, {std::string(8, '\x7F'), std::string(8, '\x7F')});
  const std::string jpeg = Jpeg(16, 16, 1, 2, 3);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Besides broken files, these cover the side cap, the pixel cap and sizes too big to allocate,
  // each given only as a header, as well as BMP compression 1 and a bit depth that the loader
  // refuses.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"text", "hello, this is not a picture"},
      {"png wider than the side cap", PngHeaderOnly(20000, 1)},
      {"png above the pixel cap", PngHeaderOnly(8000, 8000)},
      {"png of absurd size", PngHeaderOnly(100000, 100000)},
      {"png header without pixel data", PngHeaderOnly(4, 4)},
      {"png with a broken header checksum",
       [] {
         std::string s = PngHeaderOnly(4, 4);
         // Flipping the lowest bit of the last byte breaks the CRC of the header chunk.
         s[s.size() - 1] = static_cast<char>(s[s.size() - 1] ^ 1);
         return s;
       }()},
      {"bmp truncated in its pixels", goodBmp.substr(0, goodBmp.size() - 3)},
      {"bmp truncated in its header", goodBmp.substr(0, 30)},
      {"bmp of absurd size", Bmp(70000, 70000, 24, {}, {})},
      {"bmp with zero width", Bmp(0, 2, 24, {}, {"", ""})},
      {"bmp run-length encoded", Bmp(2, 2, 8, {0, 0}, {std::string(4, '\0'), std::string(4, '\0')},
                                     false, 1)},
      {"bmp with 2 bits per pixel", Bmp(2, 2, 2, {0, 0, 0, 0}, {std::string(4, '\0'),
                                                              std::string(4, '\0')})},
      {"jpeg cut short after its header", jpeg.substr(0, 200)},
      {"jpeg signature only", "\xFF\xD8\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(LoadImageFile(dir_.write("bad.bin", c.bytes)));
  }
  // A missing file and a folder path are refused as well.
  EXPECT_FALSE(LoadImageFile(dir_.file("missing.png")));
  EXPECT_FALSE(LoadImageFile(dir_.path()));
}

TEST_F(ImageFiles, AFifoUnderTheStampNameIsRefusedAtOnce) {
  // makeFifo returns an empty string on failure, which stops the test.
  const std::string fifo = support::makeFifo(dir_.file("stamp.png"));
  ASSERT_FALSE(fifo.empty());
  bool loaded = true;
  // Opening a FIFO that has no writer can block; the test expects the loader to return without a
  // writer and to report failure.
  EXPECT_TRUE(
      support::returnsWithoutAWriter(fifo, [&] { loaded = LoadImageFile(fifo).has_value(); }));
  EXPECT_FALSE(loaded);
}

// Every scan of a progressive file is a pass over the whole picture, so a
// few kilobytes of scans can cost minutes; real encoders write about ten.
TEST_F(ImageFiles, RefusesAProgressiveJpegWithMoreScansThanAnyEncoderWrites) {
  // The pixel check shows that the 505-scan file is decoded in full, not just accepted; the
  // 568-scan file is refused, so the cap lies between the two.
  auto fewer = LoadImageFile(dir_.write("505.jpg", ManyScanJpeg(16, 7)));
  ASSERT_TRUE(fewer) << "505 scans are still read";
  EXPECT_EQ(fewer->canvas.width(), 16);
  EXPECT_NEAR(fewer->canvas.pixel(1, 0).r, 7, 2);
  EXPECT_FALSE(LoadImageFile(dir_.write("568.jpg", ManyScanJpeg(16, 8))));
}

}  // namespace
}  // namespace kelvaro::platform
