/*
 * Checks ReadPhotoBlocks, which takes a JPEG's bytes and a BlockChoices value and returns a
 * PhotoBlock each for Exif, XMP and IPTC. Each block holds a state, the bytes to carry, the
 * changes made, a reason and the size found. Fixtures insert segments into an 8x8 JPEG and check
 * the outcomes: orientation set upright, location stripped on request, everything left out with
 * stripMetadata, the first block of a kind winning, broken or oversized blocks refused, and
 * extended XMP joined only when complete. IsWellFormedIptc is checked on its own at the end.
 */
#include "engine/photo_blocks.h"

#include <gtest/gtest.h>

#include "engine/exif_rewrite.h"
#include "engine/exif_structure.h"
#include "engine/metadata_fixtures.h"
#include "engine/xmp_packet.h"

namespace kelvaro::engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Views the string's bytes as uint8_t without copying, so the string must outlive the span.
std::span<const uint8_t> span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Builds an 8x8 JPEG with the given segments inserted by support::withSegments and reads its
// blocks. The temporary JPEG string lives until the end of the full expression, which covers the
// ReadPhotoBlocks call.
PhotoBlocks read(const std::string& segments, BlockChoices choices = {}) {
  return ReadPhotoBlocks(span(support::withSegments(support::makeJpegBytes(8, 8), segments)),
                         choices);
}

TEST(ReadPhotoBlocks, APhotoWithoutAnyHasNone) {
  const PhotoBlocks blocks = read("");
  for (const PhotoBlock* block : {&blocks.exif, &blocks.xmp, &blocks.iptc}) {
    EXPECT_EQ(block->state, BlockState::None);
    EXPECT_TRUE(block->bytes.empty());
  }
  // An empty span read with default choices gives no Exif either.
  EXPECT_EQ(ReadPhotoBlocks({}).exif.state, BlockState::None);
}

TEST(ReadPhotoBlocks, CarriesAllThreeUprightWithTheirLocation) {
  // The fixture's Exif says orientation 6. With no choices, the carried Exif is the camera block
  // with orientation 1 and nothing else changed, GPS included. The XMP packet gets the same single
  // change, and IPTC is carried as stored with no changes.
  const std::string jpeg = support::photoWithMetadata(8, 8, 6);
  const PhotoBlocks blocks = ReadPhotoBlocks(span(jpeg));

  ASSERT_EQ(blocks.exif.state, BlockState::Carried);
  const std::string upright = support::cameraExif(false, 1).bytes();
  const Bytes expectedExif(upright.begin(), upright.end());
  EXPECT_EQ(blocks.exif.bytes, expectedExif) << "only the orientation changed";
  EXPECT_EQ(blocks.exif.changes, std::vector<std::string>{"Orientation set to 1"});
  EXPECT_TRUE(HasExifGps(blocks.exif.bytes));

  ASSERT_EQ(blocks.xmp.state, BlockState::Carried);
  EXPECT_EQ(text(blocks.xmp.bytes), support::cameraXmp("1"));
  EXPECT_EQ(blocks.xmp.changes, std::vector<std::string>{"Orientation set to 1"});

  ASSERT_EQ(blocks.iptc.state, BlockState::Carried);
  EXPECT_EQ(text(blocks.iptc.bytes), support::iptcRecord());
  EXPECT_TRUE(blocks.iptc.changes.empty());
}

TEST(ReadPhotoBlocks, StripLocationRemovesTheGpsFromExifAndXmp) {
  // Orientation is already 1 here, so each block's only change is the GPS removal. The rewritten
  // Exif must stay well-formed.
  const std::string jpeg = support::photoWithMetadata(8, 8, 1);
  const PhotoBlocks blocks = ReadPhotoBlocks(span(jpeg), {.stripLocation = true});
  ASSERT_EQ(blocks.exif.state, BlockState::Carried);
  EXPECT_FALSE(HasExifGps(blocks.exif.bytes));
  EXPECT_TRUE(IsWellFormedExif(blocks.exif.bytes));
  EXPECT_EQ(blocks.exif.changes, std::vector<std::string>{"GPS removed"});
  ASSERT_EQ(blocks.xmp.state, BlockState::Carried);
  EXPECT_FALSE(MaySayXmpLocation(text(blocks.xmp.bytes)));
  EXPECT_EQ(blocks.xmp.changes, std::vector<std::string>{"GPS removed"});
  // stripLocation still carries the IPTC block.
  EXPECT_EQ(blocks.iptc.state, BlockState::Carried);
}

// Where cameras, phones and drones put the position, and what stays.
TEST(ReadPhotoBlocks, StripLocationLeavesNoPositionInWhatIsCarried) {
  using support::Tiff;
  // The picture's directory, the thumbnail's, and a third one that points
  // at the GPS directory: readers follow the chain to its end.
  Tiff third;
  // The header takes 8 bytes and the first directory 2 + 12 + 4 = 18, so ifd1 = 26. The empty
  // second directory takes 2 + 4, so ifd2 = 32. The third, with one entry, takes 18, so gps = 50.
  const uint32_t ifd1 = 8 + 2 + 12 + 4, ifd2 = ifd1 + 2 + 4, gps = ifd2 + 2 + 12 + 4;
  // The first directory holds orientation 6, which is why this case expects "Orientation set to 1"
  // before "GPS removed".
  third.header(8).u16(1).shortEntry(0x0112, 6).u32(ifd1);
  third.u16(0).u32(ifd2);
  // The third directory's single entry holds gps as its value, and its next-directory field of 0
  // ends the chain.
  third.u16(1).entry(0x8825, 4, 1, gps).u32(0);
  third.u16(1).entry(0x0001, 2, 2, 0x0000004E).u32(0);  // GPSLatitudeRef "N"
  // A drone's XMP with position and altitude properties in its own namespace. It also holds a
  // gimbal pitch, which the check after the loop requires to survive stripping.
  const std::string dji = " xmlns:drone-dji=\"http://www.dji.com/drone-dji/1.0/\"";
  const std::string drone = support::xmpPacket(
      " drone-dji:GpsLatitude=\"48.856614\" drone-dji:GpsLongitude=\"2.352222\""
      " drone-dji:AbsoluteAltitude=\"+85.20\" drone-dji:RelativeAltitude=\"+50.10\""
      " drone-dji:GimbalPitchDegree=\"-90.0\"",
      "", support::kXmpNamespaces + dji);
  // A latitude in a namespace none of the reader's lists knows. With stripLocation the whole XMP
  // is left out, and its reason is checked at the end.
  const std::string unknown = support::xmpPacket(
      " sky:Latitude=\"48.85\" dc:format=\"image/jpeg\"", "",
      support::kXmpNamespaces + " xmlns:sky=\"http://example.com/drone/1.0/\"");
  // Expected state and changes for each block. xmpChanges is compared only when the XMP is
  // carried.
  struct Case {
    const char* name;
    std::string segments;
    BlockState exif;
    std::vector<std::string> exifChanges;
    BlockState xmp;
    std::vector<std::string> xmpChanges;
  };
  const std::vector<std::string> removed{"GPS removed"};
  const std::vector<std::string> turned{"Orientation set to 1", "GPS removed"};
  const Case cases[] = {
      {"a camera's Exif and XMP",
       support::exifSegment(support::cameraExif(false, 1)) +
           support::xmpSegment(support::cameraXmp("1")),
       BlockState::Carried, removed, BlockState::Carried, removed},
      {"a GPS directory linked from the third directory", support::exifSegment(third),
       BlockState::Carried, turned, BlockState::None, {}},
      {"a drone's own XMP namespace", support::xmpSegment(drone), BlockState::None, {},
       BlockState::Carried, removed},
      {"a position in a namespace no list knows", support::xmpSegment(unknown), BlockState::None,
       {}, BlockState::LeftOut, {}},
  };
  // In every case, any carried Exif must lack GPS and stay well-formed. The XMP text, whatever the
  // block's state, must contain neither latitude text.
  for (const Case& c : cases) {
    const PhotoBlocks blocks = read(c.segments, {.stripLocation = true});
    EXPECT_EQ(blocks.exif.state, c.exif) << c.name;
    EXPECT_EQ(blocks.exif.changes, c.exifChanges) << c.name;
    EXPECT_EQ(blocks.xmp.state, c.xmp) << c.name;
    if (c.xmp == BlockState::Carried) {
      EXPECT_EQ(blocks.xmp.changes, c.xmpChanges) << c.name;
    }
    if (blocks.exif.state == BlockState::Carried) {
      EXPECT_FALSE(HasExifGps(blocks.exif.bytes)) << c.name;
      EXPECT_TRUE(IsWellFormedExif(blocks.exif.bytes)) << c.name;
    }
    const std::string xmp = text(blocks.xmp.bytes);
    EXPECT_FALSE(xmp.find("48.85") != std::string::npos) << c.name << ": " << xmp;
    EXPECT_FALSE(xmp.find("48,51") != std::string::npos) << c.name << ": " << xmp;
  }
  // The drone packet is read again to show the gimbal pitch kept word for word after stripping.
  const PhotoBlocks drone2 = read(support::xmpSegment(drone), {.stripLocation = true});
  EXPECT_NE(text(drone2.xmp.bytes).find("GimbalPitchDegree=\"-90.0\""), std::string::npos);
  const PhotoBlocks unknown2 = read(support::xmpSegment(unknown), {.stripLocation = true});
  EXPECT_EQ(unknown2.xmp.why, "a property that may hold its position is not removed");
}

TEST(ReadPhotoBlocks, StripMetadataCarriesNone) {
  const std::string jpeg = support::photoWithMetadata(8, 8, 6);
  // With stripMetadata every block is LeftOut, with the option's name as reason and no bytes.
  // foundBytes still records what was read: the Exif's equals the camera block with orientation 6,
  // as found, not as rewritten.
  const PhotoBlocks blocks =
      ReadPhotoBlocks(span(jpeg), {.stripLocation = true, .stripMetadata = true});
  for (const PhotoBlock* block : {&blocks.exif, &blocks.xmp, &blocks.iptc}) {
    EXPECT_EQ(block->state, BlockState::LeftOut);
    EXPECT_EQ(block->why, "--strip-metadata");
    EXPECT_TRUE(block->bytes.empty());
    EXPECT_GT(block->foundBytes, 0u);
  }
  EXPECT_EQ(blocks.exif.foundBytes, support::cameraExif(false, 6).bytes().size());
  EXPECT_EQ(blocks.iptc.foundBytes, support::iptcRecord().size());
}

TEST(ReadPhotoBlocks, TheFirstBlockOfAKindCounts) {
  // The first Exif block has no GPS and the second has. The first XMP packet is well-formed and
  // the second is "<broken", so a Carried XMP shows the later broken packet is ignored.
  const PhotoBlocks blocks =
      read(support::exifSegment(support::cameraExif(true, 3, false)) +
           support::exifSegment(support::cameraExif(false, 1)) +
           support::xmpSegment(support::xmpPacket("", "")) + support::xmpSegment("<broken"));
  EXPECT_EQ(blocks.exif.state, BlockState::Carried);
  EXPECT_FALSE(HasExifGps(blocks.exif.bytes)) << "the first block had none";
  EXPECT_EQ(blocks.xmp.state, BlockState::Carried);
}

TEST(ReadPhotoBlocks, BrokenBlocksAreLeftOut) {
  using support::Tiff;
  // A header whose first-directory offset is 0 makes the Exif Malformed, and a Malformed block
  // carries no bytes.
  const PhotoBlocks exif =
      read(support::exifSegment(Tiff().header(0).u16(1).shortEntry(0x0112, 6).u32(0)));
  EXPECT_EQ(exif.exif.state, BlockState::Malformed);
  EXPECT_TRUE(exif.exif.bytes.empty());

  const std::string packet = support::cameraXmp();
  // An XMP packet cut after 100 characters is Malformed rather than carried in part.
  EXPECT_EQ(read(support::xmpSegment(packet.substr(0, 100))).xmp.state, BlockState::Malformed);

  // IPTC: a dataset running past the record, a record of no dataset, and
  // Photoshop blocks that do not hold together before resource 1028.
  const std::string cut = support::iptcRecord().substr(0, 30);
  EXPECT_EQ(read(support::photoshopSegments(support::photoshopResource(1028, cut))).iptc.state,
            BlockState::Malformed);
  EXPECT_EQ(read(support::photoshopSegments(support::photoshopResource(1028, "abc"))).iptc.state,
            BlockState::Malformed);
  EXPECT_EQ(read(support::photoshopSegments(std::string("8BIM\x04\x04\0\0\xFF\xFF\xFF\xFF", 12)))
                .iptc.state,
            BlockState::Malformed);
  EXPECT_EQ(read(support::photoshopSegments("junk junk junk")).iptc.state, BlockState::Malformed);
  // Other resources and no IPTC: none.
  EXPECT_EQ(read(support::photoshopSegments(support::photoshopResource(1061, "0123456789abcdef")))
                .iptc.state,
            BlockState::None);
}

TEST(ReadPhotoBlocks, IptcAcrossSegmentsAndPaddedWithZeros) {
  // The record ends in 6 zero bytes, resource 1005 comes before it, and 4 more zeros follow the
  // resources. The carried IPTC is resource 1028's data with its padding zeros kept.
  const std::string record = support::iptcRecord() + std::string(6, '\0');
  const std::string resources = support::photoshopResource(1005, std::string(16, 'r')) +
                                support::photoshopResource(1028, record) + std::string(4, '\0');
  // The resources are spread over segments (the 20 passed to photoshopSegments), so resource 1028
  // has to be found across segment boundaries.
  const PhotoBlocks blocks = read(support::photoshopSegments(resources, 20));
  ASSERT_EQ(blocks.iptc.state, BlockState::Carried);
  EXPECT_EQ(text(blocks.iptc.bytes), record);
}

TEST(ReadPhotoBlocks, OversizedIptcIsLeftOut) {
  // Captions beyond 1 MiB in all, in 17 segments.
  std::string record;
  while (record.size() <= kMaxIptcBytes) record += support::iptcDataset(0x78, std::string(30000, 'c'));
  // The loop adds 30000-byte captions while the record is at most kMaxIptcBytes, so the record
  // ends above the limit by at most one dataset. Such a record is TooLarge, keeps no bytes, and
  // gives the limit as its reason.
  const PhotoBlocks blocks = read(support::photoshopSegments(support::photoshopResource(1028, record)));
  EXPECT_EQ(blocks.iptc.state, BlockState::TooLarge);
  EXPECT_EQ(blocks.iptc.why, "larger than 1 MiB");
  EXPECT_TRUE(blocks.iptc.bytes.empty());
}

// The index-th chunk of 65400 bytes of the extended packet.
std::string chunk(const std::string& extended, size_t index) {
  // Chunk k carries bytes k * 65400 up to (k + 1) * 65400 of the packet, along with the packet's
  // full length and the chunk's own offset; substr shortens the last chunk. Chunks 0, 1 and 2
  // together cover the packet used below.
  constexpr size_t kPiece = 65400;
  return support::extendedXmpChunk(support::kExtendedGuid, static_cast<uint32_t>(extended.size()),
                                   static_cast<uint32_t>(index * kPiece),
                                   extended.substr(index * kPiece, kPiece));
}

TEST(ReadPhotoBlocks, JoinsACompleteExtendedXmp) {
  // The main packet names the extended part by its GUID in xmpNote:HasExtendedXMP. The chunk under
  // a GUID of 'F's is ignored.
  const std::string main =
      support::xmpPacket(" xmpNote:HasExtendedXMP=\"" + support::kExtendedGuid + "\"", "");
  const std::string extended = support::extendedXmp(std::string(150000, 'h'));
  // The chunks arrive out of order, one of them twice, and another packet's
  // chunk stands among them.
  const std::string first = chunk(extended, 0);
  const std::string rest = chunk(extended, 1) + chunk(extended, 2);
  const std::string stranger =
      support::extendedXmpChunk(std::string(32, 'F'), 10, 0, "0123456789");
  // Chunks 1 and 2 come first, then the stranger, then chunk 0 twice. The join must equal
  // MergeExtendedXmp's result, and foundBytes counts the main packet and the extended part once
  // each.
  const PhotoBlocks blocks = read(support::xmpSegment(main) + rest + stranger + first + first);
  ASSERT_EQ(blocks.xmp.state, BlockState::Carried);
  EXPECT_EQ(blocks.xmp.changes, std::vector<std::string>{"extended part joined"});
  const std::string packet = text(blocks.xmp.bytes);
  EXPECT_TRUE(IsWellFormedXmp(packet));
  EXPECT_EQ(packet, MergeExtendedXmp(main, extended, kMaxXmpBytes).packet);
  EXPECT_EQ(blocks.xmp.foundBytes, main.size() + extended.size());
}

TEST(ReadPhotoBlocks, StripMetadataJoinsNoExtendedPart) {
  const std::string main =
      support::xmpPacket(" xmpNote:HasExtendedXMP=\"" + support::kExtendedGuid + "\"", "");
  const std::string extended = support::extendedXmp(std::string(150000, 'h'));
  // With stripMetadata the XMP is left out and records no change, so no "extended part joined" is
  // noted.
  const PhotoBlocks blocks =
      read(support::xmpSegment(main) + support::extendedXmpChunks(support::kExtendedGuid, extended),
           {.stripMetadata = true});
  EXPECT_EQ(blocks.xmp.state, BlockState::LeftOut);
  EXPECT_TRUE(blocks.xmp.changes.empty()) << blocks.xmp.changes.front();
}

TEST(ReadPhotoBlocks, AnIncompleteOrOversizedExtendedPartIsLeftOut) {
  const std::string main =
      support::xmpPacket(" xmpNote:HasExtendedXMP=\"" + support::kExtendedGuid + "\"", "");
  const std::string extended = support::extendedXmp(std::string(150000, 'h'));
  const std::string chunks = support::extendedXmpChunks(support::kExtendedGuid, extended);
  const std::string first = chunk(extended, 0);
  const std::string lastTwo = chunk(extended, 1) + chunk(extended, 2);
  struct Case {
    const char* name;
    std::string segments;
    const char* change;
  };
  // In each case the main packet is carried unchanged, with one change naming why the extended
  // part was dropped. The causes are: chunk 0 absent, no chunks, a chunk claiming a total length
  // of 5, a "zz" chunk overlapping bytes already given, a claimed length of 0x7FFFFFFF past the 16
  // MiB bound, or a complete part that is not XML.
  const Case cases[] = {
      {"a chunk missing", lastTwo, "extended part incomplete, left out"},
      {"no chunk at all", "", "extended part incomplete, left out"},
      {"a chunk that disagrees about the length",
       first + lastTwo +
           support::extendedXmpChunk(support::kExtendedGuid, 5, 0, "<x/>"),
       "extended part incomplete, left out"},
      {"overlapping chunks that differ",
       chunks + support::extendedXmpChunk(support::kExtendedGuid,
                                          static_cast<uint32_t>(extended.size()), 10, "zz"),
       "extended part incomplete, left out"},
      {"longer than the bound",
       support::extendedXmpChunk(support::kExtendedGuid, 0x7FFFFFFF, 0, "<x:xmpmeta"),
       "extended part larger than 16 MiB, left out"},
      {"complete but no XML",
       support::extendedXmpChunks(support::kExtendedGuid, "not xml at all"),
       "extended part malformed, left out"},
  };
  for (const Case& c : cases) {
    const PhotoBlocks blocks = read(support::xmpSegment(main) + c.segments);
    ASSERT_EQ(blocks.xmp.state, BlockState::Carried) << c.name;
    EXPECT_EQ(blocks.xmp.changes, std::vector<std::string>{c.change}) << c.name;
    EXPECT_EQ(text(blocks.xmp.bytes), main) << c.name;
  }
}

TEST(ReadPhotoBlocks, OnlyTheMarkersBeforeTheFirstScanCount) {
  const std::string jpeg = support::makeJpegBytes(8, 8);
  // makeJpegBytes ends with its 2-byte end marker. The Exif segment replaces it, after the scan
  // data, and a new end marker follows, so the reader sees no Exif.
  const std::string after = jpeg.substr(0, jpeg.size() - 2) +
                            support::exifSegment(support::cameraExif()) + "\xFF\xD9";
  EXPECT_EQ(ReadPhotoBlocks(span(after)).exif.state, BlockState::None);
}

TEST(IsWellFormedIptc, DatasetsThatFillTheRecord) {
  const auto ok = [](const std::string& s) { return IsWellFormedIptc(span(s)); };
  EXPECT_TRUE(ok(support::iptcRecord()));
  EXPECT_TRUE(ok(support::iptcRecord() + std::string(3, '\0')));
  // An extended dataset: length 0x8002 says two bytes of length follow.
  EXPECT_TRUE(ok(std::string("\x1C\x02\x78\x80\x02\x00\x03" "abc", 10)));
  // A record followed by zeros is well-formed. An empty input, zeros alone, or any other byte
  // after the last dataset is not, and neither are the truncated datasets that follow.
  EXPECT_FALSE(ok(""));
  EXPECT_FALSE(ok(std::string(8, '\0')));
  EXPECT_FALSE(ok(support::iptcRecord() + "x"));
  EXPECT_FALSE(ok(std::string("\x1C\x02\x78\x00\x09" "short", 10)));
  EXPECT_FALSE(ok(std::string("\x1C\x02\x78\x80\x05\x00\x00\x00\x00\x01x", 11)));
  EXPECT_FALSE(ok(std::string("\x1C\x02\x78\x80", 4)));
}

}  // namespace
}  // namespace kelvaro::engine
