/*
 * Checks WriteJpegFile by reading its output back through libjpeg. decode opens a written file and
 * records its size, the first step of quantization table 0 and its pixels as tightly packed RGB.
 * The tests compare these with the padded input rows and the asked quality, and check that bad
 * sizes, strides and paths fail and leave no file.
 */
#include "platform/jpeg_file.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include <filesystem>
#include <vector>

#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

// What decode reads back; every field stays zero or empty when the file cannot be opened.
struct Decoded {
  int width = 0;
  int height = 0;
  int firstLuminanceStep = 0;  // the first entry of the luminance table
  std::vector<uint8_t> rgb;
};

Decoded decode(const std::string& path) {
  Decoded result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return result;
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Read after the header and before decompression, since table 0 is the luminance table the
  // writer scaled for its quality.
  result.firstLuminanceStep = info.quant_tbl_ptrs[0] ? info.quant_tbl_ptrs[0]->quantval[0] : 0;
  // Asking for RGB output makes every decoded row width * 3 bytes, matching the packing of rgb.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  result.width = static_cast<int>(info.output_width);
  result.height = static_cast<int>(info.output_height);
  result.rgb.resize(static_cast<size_t>(result.width) * result.height * 3);
  while (info.output_scanline < info.output_height) {
    // Each scanline is written straight into rgb at output_scanline * width * 3, one row per call.
    JSAMPROW row = result.rgb.data() + static_cast<size_t>(info.output_scanline) * result.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return result;
}

TEST(WriteJpegFile, WritesThePixelsAtTheQualityAsked) {
  support::TempDir dir("jpeg");
  const int width = 37, height = 23;
  const size_t stride = width * 3 + 5;  // rows with padding at their ends
  // With stride 37 * 3 + 5 = 116, each row ends in five 0xEE bytes, so the writer must step by the
  // stride and not by width * 3.
  std::vector<uint8_t> pixels(stride * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = pixels.data() + y * stride + x * 3;
      p[0] = static_cast<uint8_t>(x < width / 2 ? 220 : 20);  // red left, dark right
      p[1] = static_cast<uint8_t>(y < height / 2 ? 30 : 200);  // green below
      p[2] = 90;
    }
  }
  for (int quality : {90, 50}) {
    SCOPED_TRACE(quality);
    const std::string path = dir.file("q" + std::to_string(quality) + ".jpg");
    ASSERT_TRUE(WriteJpegFile(path, pixels.data(), width, height, stride, quality));
    const Decoded decoded = decode(path);
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
    // libjpeg scales the standard luminance table (first entry 16) by
    // 200 - 2 * quality percent for quality 50 and above.
    EXPECT_EQ(decoded.firstLuminanceStep, (16 * (200 - 2 * quality) + 50) / 100);
    // By the formula above, quality 90 gives (16 * 20 + 50) / 100 = 3 and quality 50 gives (1600 +
    // 50) / 100 = 16, the unscaled table. Colours are checked only at 90, where the loss stays
    // within a margin of 12.
    if (quality != 90) continue;
    const auto at = [&](int x, int y, int channel) {
      return static_cast<int>(decoded.rgb[(static_cast<size_t>(y) * width + x) * 3 + channel]);
    };
    // Samples sit two pixels in from the corners, away from the half-way borders where the colours
    // blend.
    EXPECT_NEAR(at(2, 2, 0), 220, 12);
    EXPECT_NEAR(at(2, 2, 1), 30, 12);
    EXPECT_NEAR(at(width - 3, height - 3, 0), 20, 12);
    EXPECT_NEAR(at(width - 3, height - 3, 1), 200, 12);
    EXPECT_NEAR(at(width - 3, height - 3, 2), 90, 12);
  }
}

TEST(WriteJpegFile, FailsCleanly) {
  support::TempDir dir("jpeg");
  const std::vector<uint8_t> pixels(4 * 4 * 3, 128);
  // A missing parent folder and a path that is itself a folder both fail when the file is opened.
  EXPECT_FALSE(WriteJpegFile(dir.file("missing/a.jpg"), pixels.data(), 4, 4, 12, 90));
  EXPECT_FALSE(WriteJpegFile(dir.path(), pixels.data(), 4, 4, 12, 90));
  // Zero width and a stride of 11, one byte short of 4 * 3, must fail before any file is created,
  // as the two checks below show.
  EXPECT_FALSE(WriteJpegFile(dir.file("zero.jpg"), pixels.data(), 0, 4, 12, 90));
  EXPECT_FALSE(WriteJpegFile(dir.file("short.jpg"), pixels.data(), 4, 4, 11, 90));
  EXPECT_FALSE(std::filesystem::exists(dir.file("zero.jpg")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("short.jpg")));
}

}  // namespace
}  // namespace kelvaro::platform
