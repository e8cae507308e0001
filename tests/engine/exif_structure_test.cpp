#include "engine/exif_structure.h"

#include <gtest/gtest.h>

#include "engine/jpeg_fixtures.h"

namespace kelvaro::engine {
namespace {

using support::Tiff;

bool wellFormed(const Tiff& tiff) {
  const std::string& bytes = tiff.bytes();
  return IsWellFormedExif(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The end of a directory of count entries at offset: where its values go.
constexpr uint32_t after(uint32_t offset, uint32_t count) { return offset + 2 + 12 * count + 4; }

constexpr uint16_t kOrientation = 0x0112;
constexpr uint16_t kExifDirectory = 0x8769;
constexpr uint16_t kGpsDirectory = 0x8825;

// The first directory at 8 with the orientation, linked on to next.
Tiff orientationOnly(bool bigEndian, uint32_t first = 8, uint32_t next = 0) {
  Tiff tiff(bigEndian);
  tiff.header(first).u16(1).shortEntry(kOrientation, 6).u32(next);
  return tiff;
}

// The first directory pointing at an Exif directory, which points at one
// more of its kind, depth times over.
Tiff nestedDirectories(int depth) {
  Tiff tiff;
  tiff.header(8);
  uint32_t offset = 8;
  for (int i = 0; i < depth; ++i) {
    tiff.u16(1).entry(kExifDirectory, 4, 1, after(offset, 1)).u32(0);
    offset = after(offset, 1);
  }
  tiff.u16(1).shortEntry(kOrientation, 1).u32(0);
  return tiff;
}

TEST(IsWellFormedExif, TakesWhatCamerasWrite) {
  Tiff resolution(true);
  resolution.header(8).u16(3).shortEntry(kOrientation, 8);
  resolution.entry(0x011A, 5, 1, after(8, 3)).entry(0x011B, 5, 1, after(8, 3) + 8).u32(0);
  resolution.u32(300).u32(1).u32(300).u32(1);

  // The first directory, a thumbnail directory after it and the thumbnail's
  // bytes; the Exif and GPS directories behind the first one.
  Tiff chain;
  const uint32_t exif = after(8, 3), gps = after(exif, 1), thumbnail = after(gps, 1);
  chain.header(8).u16(3).shortEntry(kOrientation, 1);
  chain.entry(kExifDirectory, 4, 1, exif).entry(kGpsDirectory, 4, 1, gps).u32(thumbnail);
  chain.u16(1).entry(0x9000, 7, 4, 0x30333230).u32(0);  // Exif version "0230"
  chain.u16(1).entry(0x0000, 1, 4, 0x00000202).u32(0);  // GPS version 2.2.0.0
  chain.u16(2).entry(0x0201, 4, 1, after(thumbnail, 2)).entry(0x0202, 4, 1, 4).u32(0);
  chain.raw(std::string("\xFF\xD8\xFF\xD9", 4));

  Tiff unknownType;
  unknownType.header(8).u16(2).entry(0xC000, 99, 0xFFFFFFFF, 0xFFFFFFFF);
  unknownType.shortEntry(kOrientation, 6).u32(0);

  // The picture's directory, the thumbnail's, and a third one with a GPS
  // directory below it: readers follow the chain to its end.
  Tiff third;
  const uint32_t second = after(8, 1), thirdAt = after(second, 0), gpsAt = after(thirdAt, 1);
  third.header(8).u16(1).shortEntry(kOrientation, 1).u32(second);
  third.u16(0).u32(thirdAt);
  third.u16(1).entry(kGpsDirectory, 4, 1, gpsAt).u32(0);
  third.u16(1).entry(0x0000, 1, 4, 0x00000202).u32(0);

  Tiff noExifDirectory;
  noExifDirectory.header(8).u16(1).entry(kExifDirectory, 4, 1, 0).u32(0);

  const std::pair<const char*, Tiff> cases[] = {
      {"orientation, little-endian", orientationOnly(false)},
      {"orientation, big-endian", orientationOnly(true)},
      {"resolution rationals after the directory", resolution},
      {"thumbnail, Exif and GPS directories", chain},
      {"a third directory in the chain, with GPS below it", third},
      {"an entry of a type no reader knows", unknownType},
      {"an Exif directory at offset 0, that is none", noExifDirectory},
      {"directories four deep", nestedDirectories(4)},
  };
  for (const auto& [name, tiff] : cases) EXPECT_TRUE(wellFormed(tiff)) << name;
}

TEST(IsWellFormedExif, RefusesWhatDoesNotHoldTogether) {
  Tiff valuePastTheEnd;
  valuePastTheEnd.header(8).u16(2).shortEntry(kOrientation, 6);
  valuePastTheEnd.entry(0x011A, 5, 1, 0x7FFFFFF0).u32(0);

  Tiff countPastTheEnd;
  countPastTheEnd.header(8).u16(0xFFFF).shortEntry(kOrientation, 6).u32(0);

  Tiff countOverflowing;
  countOverflowing.header(8).u16(1).entry(kOrientation, 3, 0xFFFFFFFF, 8).u32(0);

  Tiff exifDirectoryPastTheEnd;
  exifDirectoryPastTheEnd.header(8).u16(1).entry(kExifDirectory, 4, 1, 0xFFFFFF00).u32(0);

  Tiff exifDirectoryBackAtTheFirst;
  exifDirectoryBackAtTheFirst.header(8).u16(1).entry(kExifDirectory, 4, 1, 8).u32(0);

  // The third directory of the chain points at a GPS directory past the end.
  Tiff thirdPastTheEnd;
  thirdPastTheEnd.header(8).u16(0).u32(after(8, 0));
  thirdPastTheEnd.u16(0).u32(after(after(8, 0), 0));
  thirdPastTheEnd.u16(1).entry(kGpsDirectory, 4, 1, 0xFFFF0000).u32(0);

  // Two sub-directories, each sound, the second made of the first one's
  // bytes: together they take more than the block has.
  Tiff overlapping;
  overlapping.header(8).u16(2).entry(kExifDirectory, 4, 1, 38).entry(0xA005, 4, 1, 44).u32(0);
  overlapping.u16(1).entry(0x0100, 4, 1, 0).u32(0).raw(std::string(6, '\0'));

  const std::pair<const char*, Tiff> cases[] = {
      {"no TIFF header", Tiff().raw("XX*\x00\x08\x00\x00\x00")},
      {"not 42", Tiff().raw(std::string("II\x2B\0\x08\0\0\0", 8))},
      {"shorter than its header", Tiff().raw(std::string("II*\0\x08", 5))},
      {"first directory at 0, little-endian", orientationOnly(false, 0)},
      {"first directory at 0, big-endian", orientationOnly(true, 0)},
      {"first directory inside the header", orientationOnly(true, 4)},
      {"first directory past the end", orientationOnly(false, 0xFFFFFF00)},
      {"entries past the end", countPastTheEnd},
      {"a value past the end", valuePastTheEnd},
      {"a value count that overflows", countOverflowing},
      {"next directory linking to itself", orientationOnly(true, 8, 8)},
      {"next directory inside the header", orientationOnly(false, 8, 2)},
      {"next directory past the end", orientationOnly(false, 8, 5000)},
      {"Exif directory past the end", exifDirectoryPastTheEnd},
      {"Exif directory back at the first", exifDirectoryBackAtTheFirst},
      {"directories five deep", nestedDirectories(5)},
      {"a third directory pointing past the end", thirdPastTheEnd},
      {"directories that overlap", overlapping},
  };
  for (const auto& [name, tiff] : cases) EXPECT_FALSE(wellFormed(tiff)) << name;
}

}  // namespace
}  // namespace kelvaro::engine
