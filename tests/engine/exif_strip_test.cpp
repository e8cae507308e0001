#include "engine/exif_strip.h"

#include <gtest/gtest.h>

#include <FreeImage.h>

#include "engine/bitmap_bytes.h"
#include "engine/jpeg_fixtures.h"

namespace kelvaro::engine {
namespace {

using support::jpegSegment;

std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string stripped(const std::string& jpeg) {
  const std::optional<InputBytes> without = WithoutExifSegments(bytesOf(jpeg));
  if (!without) return jpeg;
  return std::string(without->bytes().begin(), without->bytes().end());
}

std::vector<BYTE> decodedLines(const std::string& jpeg) {
  const InputBytes input(jpeg);
  const Bitmap image = LoadJpeg(input, JPEG_ACCURATE);
  return image ? support::LineBytes(image.get()) : std::vector<BYTE>{};
}

// Where the nth marker of the kind starts (0 the first).
size_t markerAt(const std::string& jpeg, uint8_t marker, int nth) {
  size_t at = 0;
  for (int i = 0; i <= nth; ++i) {
    at = jpeg.find(std::string{'\xFF', static_cast<char>(marker)}, i == 0 ? 0 : at + 2);
  }
  return at;
}

std::string exifBlock(uint16_t orientation) {
  support::Tiff tiff;
  tiff.header(8).u16(1).shortEntry(0x0112, orientation).u32(0);
  return jpegSegment(0xE1, std::string("Exif\0\0", 6) + tiff.bytes());
}

// Each file is a picture with segments put in before (or between) its own;
// without them it is the picture again, byte for byte, and decodes to the
// same pixels.
TEST(WithoutExifSegments, LeavesOutExactlyWhatFreeImageTakesForExif) {
  const std::string photo = support::makeJpegBytes(24, 16);
  const std::string progressive = support::makeJpegBytes(24, 16, false, JPEG_PROGRESSIVE);
  const std::string xmp = jpegSegment(
      0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta></x:xmpmeta>");
  const std::string profile = support::iccChunks(support::makeIccProfile("RGB ", 300));
  // Not "Exif\0\0": FreeImage passes these by.
  const std::string lookalike = jpegSegment(0xE1, std::string("Exif\0\x01II*\0", 10));
  const size_t secondScan = markerAt(progressive, 0xDA, 1);
  ASSERT_NE(secondScan, std::string::npos);
  struct Case {
    const char* name;
    std::string jpeg;
    std::string kept;  // the same file without what must go
    const std::string& picture;  // the file it was made from
  };
  const Case cases[] = {
      {"before the JFIF block", support::withExif(photo, support::Tiff().header(0)), photo, photo},
      {"among XMP and a colour profile",
       support::withSegments(photo, xmp + exifBlock(6) + profile),
       support::withSegments(photo, xmp + profile), photo},
      {"two of them", support::withSegments(photo, exifBlock(6) + exifBlock(3)), photo, photo},
      {"with fill bytes before its marker",
       support::withSegments(photo, "\xFF\xFF" + exifBlock(6) + xmp),
       support::withSegments(photo, xmp), photo},
      {"between the scans of a progressive file",
       progressive.substr(0, secondScan) + exifBlock(6) + progressive.substr(secondScan),
       progressive, progressive},
      // FreeImage compares six bytes whatever the length: past the end.
      {"too short to tell", support::withSegments(photo, jpegSegment(0xE1, "Exif")), photo, photo},
      {"empty", support::withSegments(photo, jpegSegment(0xE1, "")), photo, photo},
      {"a look-alike stays", support::withSegments(photo, lookalike + exifBlock(6)),
       support::withSegments(photo, lookalike), photo},
      // The decoder reads on past bytes that belong to no segment.
      {"after a stray byte", support::withSegments(photo, "\x01" + exifBlock(6) + xmp),
       support::withSegments(photo, "\x01" + xmp), photo},
      {"after a stuffed zero", support::withSegments(photo, std::string("\xFF\x00", 2) +
                                                                exifBlock(6)),
       support::withSegments(photo, std::string("\xFF\x00", 2)), photo},
  };
  for (const Case& c : cases) {
    const std::string without = stripped(c.jpeg);
    EXPECT_TRUE(without == c.kept) << c.name;
    const std::vector<BYTE> pixels = decodedLines(without);
    EXPECT_FALSE(pixels.empty()) << c.name;
    EXPECT_EQ(pixels, decodedLines(c.picture)) << c.name;
  }
}

// A file with no Exif block is decoded from its own bytes: no copy.
TEST(WithoutExifSegments, MakesNoCopyWithoutAnExifBlock) {
  const std::string photo = support::makeJpegBytes(24, 16);
  const std::string xmp = jpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29));
  const std::string cases[] = {
      photo, support::withSegments(photo, xmp), std::string("\xFF\xD8", 2), "", "not a JPEG",
      // Cut inside a segment's length: the walk stops and keeps the rest.
      photo.substr(0, 5)};
  for (const std::string& jpeg : cases) {
    EXPECT_FALSE(WithoutExifSegments(bytesOf(jpeg)).has_value()) << jpeg.size() << " bytes";
  }
}

}  // namespace
}  // namespace kelvaro::engine
