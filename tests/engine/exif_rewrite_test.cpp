#include "engine/exif_rewrite.h"

#include <gtest/gtest.h>

#include "engine/byte_order.h"
#include "engine/exif_structure.h"
#include "engine/metadata_fixtures.h"
#include "engine/photo_metadata.h"

namespace kelvaro::engine {
namespace {

using support::Tiff;
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const Tiff& tiff) { return Bytes(tiff.bytes().begin(), tiff.bytes().end()); }

bool contains(const Bytes& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The orientation as the converter reads it from a JPEG around the block.
uint16_t orientationOf(const Bytes& tiff) {
  const std::string jpeg = support::withSegments(
      support::makeJpegBytes(4, 4),
      support::jpegSegment(0xE1, std::string("Exif\0\0", 6) + std::string(tiff.begin(), tiff.end())));
  return ReadExifOrientation(std::span(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()));
}

TEST(SetExifOrientationUpright, RewritesTheValueInPlaceAndNothingElse) {
  for (const bool bigEndian : {false, true}) {
    for (uint16_t orientation = 2; orientation <= 8; ++orientation) {
      const Bytes before = bytesOf(support::cameraExif(bigEndian, orientation));
      Bytes after = before;
      EXPECT_EQ(SetExifOrientationUpright(after), orientation);
      EXPECT_EQ(orientationOf(after), 1);
      ASSERT_EQ(after.size(), before.size());
      // Only the value's two bytes differ: the entry's at 8 + 2 + 2 * 12 + 8.
      size_t differing = 0;
      for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
          ++differing;
          EXPECT_TRUE(i == 42 || i == 43) << i;
        }
      }
      EXPECT_EQ(differing, 1u);
    }
  }
}

TEST(SetExifOrientationUpright, LeavesUprightAndBrokenBlocksAlone) {
  Bytes upright = bytesOf(support::cameraExif(false, 1));
  const Bytes before = upright;
  EXPECT_EQ(SetExifOrientationUpright(upright), 1u);
  EXPECT_EQ(upright, before);

  Bytes none = bytesOf(Tiff().header(8).u16(0).u32(0));
  EXPECT_EQ(SetExifOrientationUpright(none), 1u);

  // A first directory at offset 0 is no directory: nothing is written.
  Bytes broken = bytesOf(Tiff().header(0).u16(1).shortEntry(0x0112, 6).u32(0));
  const Bytes brokenBefore = broken;
  EXPECT_EQ(SetExifOrientationUpright(broken), 1u);
  EXPECT_EQ(broken, brokenBefore);
}

TEST(SetExifOrientationUpright, TakesALongToo) {
  Bytes tiff = bytesOf(Tiff(true).header(8).u16(1).entry(0x0112, 4, 1, 8).u32(0));
  EXPECT_EQ(orientationOf(tiff), 8) << "the reader turns the pixels by it";
  EXPECT_EQ(SetExifOrientationUpright(tiff), 8u);
  EXPECT_EQ(TiffBytes(tiff).u32(8 + 2 + 8), 1u);
  EXPECT_EQ(orientationOf(tiff), 1);
}

// What the reader does not turn the pixels by is left as written: the PSD
// then says what the photo said, of pixels as they were stored.
TEST(SetExifOrientationUpright, LeavesWhatTheReaderDoesNotTake) {
  const std::pair<const char*, Tiff> cases[] = {
      {"a text", Tiff().header(8).u16(1).entry(0x0112, 2, 2, 0x00000036).u32(0)},
      {"a RATIONAL", Tiff().header(8).u16(1).entry(0x0112, 5, 1, 26).u32(0).u32(6).u32(1)},
      {"a LONG beyond 8", Tiff().header(8).u16(1).entry(0x0112, 4, 1, 0x10006).u32(0)},
      {"a SHORT of 9", Tiff().header(8).u16(1).shortEntry(0x0112, 9).u32(0)},
      {"three SHORTs", Tiff().header(8).u16(1).entry(0x0112, 3, 3, 26).u32(0).u16(6).u16(6).u16(6)},
  };
  for (const auto& [name, tiff] : cases) {
    Bytes bytes = bytesOf(tiff);
    ASSERT_TRUE(IsWellFormedExif(bytes)) << name;
    const Bytes before = bytes;
    EXPECT_EQ(orientationOf(bytes), 1) << name;
    EXPECT_EQ(SetExifOrientationUpright(bytes), 1u) << name;
    EXPECT_EQ(bytes, before) << name;
  }
}

TEST(RemoveExifGps, TakesTheDirectoryOutAndZeroesItsBytes) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    Bytes tiff = bytesOf(support::cameraExif(bigEndian, 6));
    const size_t size = tiff.size();
    ASSERT_TRUE(HasExifGps(tiff));
    EXPECT_TRUE(RemoveExifGps(tiff));
    EXPECT_EQ(tiff.size(), size);
    EXPECT_FALSE(HasExifGps(tiff));
    EXPECT_TRUE(IsWellFormedExif(tiff));
    // One entry fewer; the rest of the first directory as it was.
    const TiffBytes read(tiff);
    EXPECT_EQ(read.u16(8), 5);
    EXPECT_EQ(read.u16(8 + 2 + 4 * 12), 0x8769);
    EXPECT_EQ(read.u32(8 + 2 + 5 * 12), 0u) << "the link to the next directory moved up";
    EXPECT_EQ(orientationOf(tiff), 6);
    EXPECT_TRUE(contains(tiff, "Canon EOS 5D"));
    EXPECT_TRUE(contains(tiff, "2024:05:17 10:30:00"));
    // The GPS directory and its rationals are zeros: 66 + 48 bytes at the end.
    EXPECT_EQ(Bytes(tiff.end() - 114, tiff.end()), Bytes(114, 0));
    EXPECT_FALSE(RemoveExifGps(tiff)) << "nothing left to remove";
  }
}

TEST(RemoveExifGps, LeavesABlockWithoutOneAsItWas) {
  Bytes tiff = bytesOf(support::cameraExif(false, 1, false));
  const Bytes before = tiff;
  EXPECT_FALSE(HasExifGps(tiff));
  EXPECT_FALSE(RemoveExifGps(tiff));
  EXPECT_EQ(tiff, before);
}

TEST(RemoveExifGps, ChangesNothingInABrokenBlock) {
  // The GPS pointer leads past the end: IsWellFormedExif refuses the block.
  Bytes tiff = bytesOf(Tiff().header(8).u16(1).entry(0x8825, 4, 1, 0xFFFF0000).u32(0));
  const Bytes before = tiff;
  EXPECT_FALSE(RemoveExifGps(tiff));
  EXPECT_EQ(tiff, before);
}

TEST(RemoveExifGps, FindsAPointerAnywhereInTheChain) {
  // Three directories linked on; the third points at the GPS directory.
  Tiff tiff;
  const uint32_t second = 8 + 2 + 12 + 4, third = second + 2 + 4, gps = third + 2 + 12 + 4;
  tiff.header(8).u16(1).shortEntry(0x0112, 1).u32(second);
  tiff.u16(0).u32(third);
  tiff.u16(1).entry(0x8825, 4, 1, gps).u32(0);
  tiff.u16(2).entry(0x0001, 2, 2, 0x0000004E).entry(0x0002, 5, 3, gps + 2 + 24 + 4).u32(0);
  tiff.u32(48).u32(1).u32(51).u32(1).u32(2400).u32(100);
  Bytes bytes = bytesOf(tiff);
  ASSERT_TRUE(IsWellFormedExif(bytes));
  ASSERT_TRUE(HasExifGps(bytes));
  EXPECT_TRUE(RemoveExifGps(bytes));
  EXPECT_FALSE(HasExifGps(bytes));
  EXPECT_TRUE(IsWellFormedExif(bytes));
  EXPECT_EQ(Bytes(bytes.begin() + gps, bytes.end()), Bytes(bytes.size() - gps, 0))
      << "the directory and its rationals are zeros";
}

TEST(RemoveExifGps, FindsAPointerInTheThumbnailDirectoryToo) {
  // First directory: orientation, linked on to a second that points at GPS.
  Tiff tiff;
  const uint32_t second = 8 + 2 + 12 + 4, gps = second + 2 + 12 + 4;
  tiff.header(8).u16(1).shortEntry(0x0112, 1).u32(second);
  tiff.u16(1).entry(0x8825, 4, 1, gps).u32(0);
  tiff.u16(1).entry(0x0001, 2, 2, 0x0000004E).u32(0);  // GPSLatitudeRef "N"
  Bytes bytes = bytesOf(tiff);
  ASSERT_TRUE(IsWellFormedExif(bytes));
  ASSERT_TRUE(HasExifGps(bytes));
  EXPECT_TRUE(RemoveExifGps(bytes));
  EXPECT_FALSE(HasExifGps(bytes));
  EXPECT_TRUE(IsWellFormedExif(bytes));
}

}  // namespace
}  // namespace kelvaro::engine
