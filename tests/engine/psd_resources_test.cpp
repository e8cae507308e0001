/*
 * Tests for building a PSD image resources section from photo metadata and carried blocks, and for
 * the text lines that report what went in. Small helpers build expected bytes: blockHeader makes
 * each 12-byte block header, operator+ joins byte runs, profile wraps a generated ICC profile, and
 * carried makes a carried block. blocksOf walks a finished section back into id and data pairs, so
 * the order tests can check block order without fixed offsets.
 */
#include "engine/psd_resources.h"

#include <gtest/gtest.h>

#include "engine/jpeg_fixtures.h"

namespace kelvaro::engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Always yields the Found state, holding a generated profile of the given colour space and byte
// size.
IccProfile profile(const std::string& colorSpace, uint32_t size) {
  const std::string bytes = support::makeIccProfile(colorSpace, size);
  return {IccProfileState::Found, Bytes(bytes.begin(), bytes.end())};
}

// Takes the left side by value and appends to that copy, so chains like header + data + pad leave
// their operands untouched.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The block header: signature, id, empty name padded to even, data length.
Bytes blockHeader(uint16_t id, uint32_t length) {
  // Twelve bytes: four signature bytes, the id big-endian, two zero bytes for the empty name (a
  // zero length byte plus one pad byte to reach an even count), then the length big-endian.
  return {'8',
          'B',
          'I',
          'M',
          static_cast<uint8_t>(id >> 8),
          static_cast<uint8_t>(id),
          0,
          0,
          static_cast<uint8_t>(length >> 24),
          static_cast<uint8_t>(length >> 16),
          static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length)};
}

TEST(MakePsdImageResources, ResolutionInfoHoldsFixedPointDpiAndTheInputsUnit) {
  struct Case {
    const char* name;
    Resolution resolution;
    Bytes data;
  };
  // The 16 bytes hold each side as 16.16 fixed point followed by two unit words (1 per inch, 2 per
  // cm here): 300 is 0x012C.0000, 72.5 is 0x0048.8000, and 118 per cm is 299.72 dpi, about
  // 0x012B.B852.
  const Case cases[] = {
      {"300 dpi",
       {ResolutionUnit::PerInch, 300, 300},
       {0x01, 0x2C, 0, 0, 0, 1, 0, 1, 0x01, 0x2C, 0, 0, 0, 1, 0, 1}},
      {"sides apart, a fraction",
       {ResolutionUnit::PerInch, 72.5, 96},
       {0, 0x48, 0x80, 0, 0, 1, 0, 1, 0, 0x60, 0, 0, 0, 1, 0, 1}},
      // Stored as dots per inch (299.72) whatever the unit; the unit is how
      // an editor shows it.
      {"118 per cm",
       {ResolutionUnit::PerCm, 118, 118},
       {0x01, 0x2B, 0xB8, 0x52, 0, 2, 0, 2, 0x01, 0x2B, 0xB8, 0x52, 0, 2, 0, 2}},
  };
  // Only the resolution is set, so the whole section must be that single 16-byte block.
  for (const Case& c : cases) {
    PhotoMetadata metadata;
    metadata.resolution = c.resolution;
    EXPECT_EQ(MakePsdImageResources(metadata), blockHeader(kPsdResolutionInfo, 16) + c.data)
        << c.name;
  }
}

TEST(MakePsdImageResources, OnlyAnRgbProfileGoesIn) {
  struct Case {
    const char* name;
    IccProfile icc;
    bool embedded;
  };
  // Only a Found profile whose colour space is "RGB " is embedded; the odd size of 301 exercises
  // the pad byte.
  const Case cases[] = {
      {"RGB, odd size", profile("RGB ", 301), true},
      {"RGB, even size", profile("RGB ", 4000), true},
      {"grey", profile("GRAY", 300), false},
      {"CMYK", profile("CMYK", 300), false},
      {"Lab", profile("Lab ", 300), false},
      {"malformed", {IccProfileState::Malformed, {}}, false},
      {"none", {}, false},
  };
  for (const Case& c : cases) {
    PhotoMetadata metadata;
    metadata.icc = c.icc;
    const Bytes section = MakePsdImageResources(metadata);
    if (!c.embedded) {
      EXPECT_TRUE(section.empty()) << c.name;
      continue;
    }
    // For example, 301 bytes get one zero pad byte, while 4000 bytes get none.
    const auto size = static_cast<uint32_t>(c.icc.bytes.size());
    // The data is padded to an even length; the length field does not count the pad.
    const Bytes pad(size % 2, 0);
    EXPECT_TRUE(section == blockHeader(kPsdIccProfile, size) + c.icc.bytes + pad) << c.name;
  }
}

TEST(MakePsdImageResources, ResolutionThenProfile) {
  PhotoMetadata metadata;
  metadata.resolution = {ResolutionUnit::PerInch, 300, 300};
  metadata.icc = profile("RGB ", 129);
  const Bytes section = MakePsdImageResources(metadata);
  // The size is 12 header + 16 resolution + 12 header + 129 profile + 1 pad = 170 bytes.
  ASSERT_EQ(section.size(), 12 + 16 + 12 + 130u);
  EXPECT_EQ(Bytes(section.begin(), section.begin() + 12), blockHeader(kPsdResolutionInfo, 16));
  // The profile header starts at offset 28, right after the 12-byte header and the 16 resolution
  // bytes.
  EXPECT_EQ(Bytes(section.begin() + 28, section.begin() + 40), blockHeader(kPsdIccProfile, 129));
}

TEST(DescribeCarriedMetadata, SaysWhatWentInAndWhatWasLeftOut) {
  struct Case {
    IccProfile icc;
    Resolution resolution;
    std::vector<std::string> lines;
  };
  // The cases cover no data, an embedded RGB profile, a refused CMYK one, Malformed and TooLarge;
  // resolution values are printed as given, with their unit.
  const Case cases[] = {
      {{}, {}, {"ICC Profile: none", "Resolution: none"}},
      {profile("RGB ", 3144),
       {ResolutionUnit::PerInch, 300, 300},
       {"ICC Profile: 3144 bytes (RGB)", "Resolution: 300 x 300 dpi"}},
      {profile("CMYK", 560),
       {ResolutionUnit::PerCm, 118.11, 59.5},
       {"ICC Profile: 560 bytes (CMYK), left out: the PSD holds RGB",
        "Resolution: 118.11 x 59.5 dots per cm"}},
      {{IccProfileState::Malformed, {}},
       {},
       {"ICC Profile: malformed, left out", "Resolution: none"}},
      {{IccProfileState::TooLarge, {}},
       {},
       {"ICC Profile: larger than 4 MiB, left out", "Resolution: none"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeCarriedMetadata({c.icc, c.resolution}), c.lines);
  }
}

// foundBytes is set to the byte count, which is the number DescribeCarriedBlocks reports.
PhotoBlock carried(const std::string& bytes, std::vector<std::string> changes = {}) {
  PhotoBlock block;
  block.state = BlockState::Carried;
  block.bytes.assign(bytes.begin(), bytes.end());
  block.foundBytes = bytes.size();
  block.changes = std::move(changes);
  return block;
}

// The ids of the section's blocks in their order, each block's data.
std::vector<std::pair<uint16_t, Bytes>> blocksOf(const Bytes& section) {
  // Assumes every name is empty, reading the id at offsets 4–5 and the length at 8–11; the check
  // at the end fails on trailing bytes or on a length that runs past the end.
  std::vector<std::pair<uint16_t, Bytes>> blocks;
  size_t at = 0;
  while (at + 12 <= section.size()) {
    const uint16_t id = static_cast<uint16_t>(section[at + 4] << 8 | section[at + 5]);
    const size_t length = size_t{section[at + 8]} << 24 | size_t{section[at + 9]} << 16 |
                          size_t{section[at + 10]} << 8 | section[at + 11];
    blocks.emplace_back(id, Bytes(section.begin() + static_cast<long>(at) + 12,
                                  section.begin() + static_cast<long>(at + 12 + length)));
    // Skips the pad byte after odd data: a length of 129 advances 12 + 129 + 1 = 142 bytes.
    at += 12 + length + length % 2;
  }
  EXPECT_EQ(at, section.size());
  return blocks;
}

TEST(MakePsdImageResources, TheBlocksInAscendingOrderOfTheirIds) {
  PhotoMetadata metadata;
  metadata.resolution = {ResolutionUnit::PerInch, 300, 300};
  metadata.icc = profile("RGB ", 129);
  PhotoBlocks blocks;
  blocks.exif = carried("II*\0exif");
  blocks.xmp = carried("<x:xmpmeta/>");
  blocks.iptc = carried("\x1C\x02\x78\0\x01" "c");
  const auto found = blocksOf(MakePsdImageResources(metadata, blocks));
  ASSERT_EQ(found.size(), 5u);
  const uint16_t ids[] = {kPsdResolutionInfo, kPsdIptc, kPsdIccProfile, kPsdExif, kPsdXmp};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(found[i].first, ids[i]);
  EXPECT_EQ(found[1].second, blocks.iptc.bytes);
  EXPECT_EQ(found[3].second, blocks.exif.bytes);
  EXPECT_EQ(found[4].second, blocks.xmp.bytes);
  // Pins the constants to their numeric values, so the order checked above is truly ascending by
  // value.
  EXPECT_EQ(std::vector<uint16_t>({1005, 1028, 1039, 1058, 1060}),
            std::vector<uint16_t>(std::begin(ids), std::end(ids)));
}

TEST(MakePsdImageResources, BlocksLeftOutAddNothing) {
  PhotoMetadata metadata;
  metadata.resolution = {ResolutionUnit::PerInch, 72, 72};
  PhotoBlocks leftOut;
  leftOut.exif.state = BlockState::LeftOut;
  leftOut.exif.foundBytes = 100;
  leftOut.xmp.state = BlockState::Malformed;
  leftOut.iptc.state = BlockState::TooLarge;
  const Bytes plain = MakePsdImageResources(metadata);
  // LeftOut, Malformed and TooLarge blocks must all yield the same bytes as passing no blocks at
  // all.
  EXPECT_EQ(MakePsdImageResources(metadata, leftOut), plain);
  EXPECT_EQ(MakePsdImageResources(metadata, {}), plain);
  // With neither metadata nor blocks, the section is empty rather than a bare header.
  EXPECT_TRUE(MakePsdImageResources({}, {}).empty());
}

TEST(DescribeCarriedBlocks, OneLinePerKindWithWhatChangedOrWhyLeftOut) {
  PhotoBlocks blocks;
  EXPECT_EQ(DescribeCarriedBlocks(blocks),
            (std::vector<std::string>{"Exif: none", "XMP: none", "IPTC: none"}));
  // A carried block reports its byte count followed by each change, separated by commas; a
  // TooLarge block reports its why followed by "left out".
  blocks.exif = carried(std::string(12840, 'e'), {"Orientation set to 1", "GPS removed"});
  blocks.xmp.state = BlockState::Malformed;
  blocks.iptc.state = BlockState::TooLarge;
  blocks.iptc.why = "larger than 1 MiB";
  EXPECT_EQ(DescribeCarriedBlocks(blocks),
            (std::vector<std::string>{"Exif: 12840 bytes, Orientation set to 1, GPS removed",
                                      "XMP: malformed, left out",
                                      "IPTC: larger than 1 MiB, left out"}));
  // Resetting first clears the carried bytes and changes, so the LeftOut line shows only
  // foundBytes and why.
  blocks.exif = {};
  blocks.exif.state = BlockState::LeftOut;
  blocks.exif.foundBytes = 12840;
  blocks.exif.why = "--strip-metadata";
  blocks.xmp = carried(std::string(4096, 'x'));
  EXPECT_EQ(DescribeCarriedBlocks(blocks)[0], "Exif: 12840 bytes, left out: --strip-metadata");
  EXPECT_EQ(DescribeCarriedBlocks(blocks)[1], "XMP: 4096 bytes");
}

}  // namespace
}  // namespace kelvaro::engine
