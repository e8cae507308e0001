/*
 * Checks ReadPhotoMetadata and ReadExifOrientation on JPEG headers assembled byte by byte.
 * headerWith wraps segments in a start marker, a scan header with two data bytes and an end
 * marker. jfif builds a JFIF density segment, and the Exif builder writes one TIFF directory
 * holding just the resolution, unit and orientation tags asked for. Cases cover which of JFIF and
 * Exif sets the resolution, how orientations 5 to 8 swap its sides, which orientation values and
 * encodings count, and when ICC chunks join into a profile.
 */
#include "engine/photo_metadata.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/jpeg_fixtures.h"

namespace kelvaro::engine {
namespace {

using support::iccChunk;
using support::iccChunks;
using support::jpegSegment;
using support::makeIccProfile;

// The markers of a JPEG up to its first scan, which is all the reader looks
// at: start of image, the given segments, a scan header, end of image.
std::string headerWith(const std::string& segments, const std::string& afterScan = "") {
  // afterScan goes after the two bytes of scan data. Anything placed there must be ignored by a
  // reader that stops at the first scan.
  return std::string("\xFF\xD8", 2) + segments +
         jpegSegment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)) + "\x12\x34" + afterScan +
         "\xFF\xD9";
}

// Reads straight from the string's bytes, so the string must outlive the call.
PhotoMetadata read(const std::string& jpeg) {
  return ReadPhotoMetadata(std::span(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()));
}

std::string jfif(uint8_t unit, uint16_t x, uint16_t y) {
  // JFIF payload: the identifier with its zero byte, version 1.02, the density unit, X and Y
  // densities high byte first, and a 0x0 thumbnail. For example, x = 300 gives the bytes 0x01,
  // 0x2C.
  const std::string payload = {'J',
                               'F',
                               'I',
                               'F',
                               '\0',
                               '\x01',
                               '\x02',
                               static_cast<char>(unit),
                               static_cast<char>(x >> 8),
                               static_cast<char>(x & 0xFF),
                               static_cast<char>(y >> 8),
                               static_cast<char>(y & 0xFF),
                               '\0',
                               '\0'};
  return jpegSegment(0xE0, payload);
}

// Puts the TIFF bytes after the six-byte Exif identifier in an APP1 segment.
std::string exifSegment(const support::Tiff& tiff) {
  return jpegSegment(0xE1, std::string("Exif\0\0", 6) + tiff.bytes());
}

using Rational = std::pair<uint32_t, uint32_t>;

// An Exif block whose first directory holds the resolution tags and the
// orientation that were set; the rationals follow the directory.
class Exif {
 public:
  Exif& x(Rational value) { return set(x_, value); }
  Exif& y(Rational value) { return set(y_, value); }
  // Sets both sides to the same rational.
  Exif& resolution(Rational value) { return x(value).y(value); }
  Exif& unit(uint16_t value) { return set(unit_, value); }
  Exif& orientation(uint16_t value) { return set(orientation_, value); }
  // Switches the header to "MM" and writes every field high byte first.
  Exif& bigEndian() { return set(bigEndian_, true); }
  // Points the rationals' offsets that many bytes past where they are.
  Exif& misplaceRationals(uint32_t by) { return set(misplaced_, by); }

  // Rebuilds the block on each call, since t_ is reassigned first, so one builder can make several
  // segments. Layout: the 8-byte header pointing at offset 8, the entry count, 12 bytes per entry,
  // a zero next-directory offset, then the rationals. With x, y and unit set, count is 3, the
  // first rational sits at 8 + 2 + 36 + 4 = 50 and the second at 58.
  std::string segment() const {
    t_ = bigEndian_ ? "MM" : "II";
    put16(42);
    put32(8);
    const uint16_t count = static_cast<uint16_t>(x_.has_value() + y_.has_value() +
                                                 unit_.has_value() + orientation_.has_value());
    put16(count);
    // misplaced_ moves only the offsets written into the entries, not where the rationals are put.
    // misplaceRationals(1000) therefore points both entries 1000 bytes past their data.
    uint32_t nextRational = 8 + 2 + count * 12u + 4 + misplaced_;
    // A SHORT fills the first two bytes of the entry's four-byte value field and pads the rest
    // with zero.
    auto putShort = [&](uint16_t tag, uint16_t value) {
      put16(tag);
      put16(3);  // SHORT
      put32(1);
      put16(value);
      put16(0);
    };
    auto putRational = [&](uint16_t tag) {
      put16(tag);
      put16(5);  // RATIONAL
      put32(1);
      put32(nextRational);
      nextRational += 8;
    };
    // Entries go in ascending tag order, as TIFF directories expect.
    if (orientation_) putShort(0x0112, *orientation_);
    if (x_) putRational(0x011A);
    if (y_) putRational(0x011B);
    if (unit_) putShort(0x0128, *unit_);
    put32(0);  // no next directory
    // Rationals follow in the same x-then-y order their offsets were handed out, each as numerator
    // then denominator.
    for (const auto& value : {x_, y_}) {
      if (!value) continue;
      put32(value->first);
      put32(value->second);
    }
    return jpegSegment(0xE1, std::string("Exif\0\0", 6) + t_);
  }

 private:
  // Assigns the value and returns *this so setters chain.
  template <typename Field, typename Value>
  Exif& set(Field& field, Value value) {
    field = value;
    return *this;
  }
  // Writes low byte first for "II" and high byte first for "MM".
  void put16(uint16_t v) const {
    if (bigEndian_)
      t_ += {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    else
      t_ += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  }
  // Big-endian shifts by 24, 16, 8, 0; little-endian by 0, 8, 16, 24. For example, put32(8) in
  // "II" writes 08 00 00 00.
  void put32(uint32_t v) const {
    for (int i = 0; i < 4; ++i) {
      t_ += static_cast<char>((v >> (bigEndian_ ? 24 - 8 * i : 8 * i)) & 0xFF);
    }
  }

  // An empty optional leaves its tag out of the directory altogether.
  std::optional<Rational> x_;
  std::optional<Rational> y_;
  std::optional<uint16_t> unit_;
  std::optional<uint16_t> orientation_;
  bool bigEndian_ = false;
  uint32_t misplaced_ = 0;
  // mutable so the const segment() can build into it. Each call overwrites the previous result.
  mutable std::string t_;
};

TEST(ReadPhotoMetadata, ResolutionFromJfifOrElseExif) {
  struct Case {
    const char* name;
    std::string segments;
    ResolutionUnit unit;
    double x;
    double y;
  };
  const auto none = ResolutionUnit::None;
  const auto inch = ResolutionUnit::PerInch;
  const auto cm = ResolutionUnit::PerCm;
  // r300 is stored as 3000/10, so the expected 300 shows the reader divides rather than taking the
  // numerator.
  const Rational r240{240, 1}, r72{72, 1}, r300{3000, 10};
  // JFIF with a unit and non-zero densities decides. A JFIF unit of 0 or a zero density falls back
  // to Exif. Exif unit 2 reads as inches and 3 as centimetres; no unit means inches; units 1 and 7
  // give no resolution. A zero denominator, a zero value, a single side, or rationals outside the
  // block also give none.
  const Case cases[] = {
      {"JFIF dots per inch", jfif(1, 300, 300), inch, 300, 300},
      {"JFIF dots per cm", jfif(2, 118, 118), cm, 118, 118},
      {"JFIF sides apart", jfif(1, 300, 150), inch, 300, 150},
      {"JFIF aspect ratio only, Exif inches",
       jfif(0, 1, 1) + Exif().resolution(r240).unit(2).segment(), inch, 240, 240},
      {"Exif centimetres, big-endian", Exif().resolution(r72).unit(3).bigEndian().segment(), cm, 72,
       72},
      {"Exif without a unit means inches", Exif().resolution(r300).segment(), inch, 300, 300},
      {"JFIF decides over Exif", jfif(1, 300, 300) + Exif().resolution(r72).unit(2).segment(), inch,
       300, 300},
      {"JFIF zero density, Exif decides", jfif(1, 0, 0) + Exif().resolution(r240).unit(2).segment(),
       inch, 240, 240},
      {"JFIF zero density alone", jfif(2, 0, 0), none, 0, 0},
      {"Exif without an absolute unit", Exif().resolution(r72).unit(1).segment(), none, 0, 0},
      {"Exif unit unknown", Exif().resolution(r72).unit(7).segment(), none, 0, 0},
      {"Exif zero denominator", Exif().x({300, 0}).y(r300).unit(2).segment(), none, 0, 0},
      {"Exif zero resolution", Exif().resolution({0, 1}).unit(2).segment(), none, 0, 0},
      {"Exif with one side only", Exif().x(r300).unit(2).segment(), none, 0, 0},
      {"Exif rationals outside the block",
       Exif().resolution(r300).unit(2).misplaceRationals(1000).segment(), none, 0, 0},
      {"beyond what a PSD holds", jfif(2, 20000, 20000), none, 0, 0},
      {"below its smallest step", Exif().resolution({1, 200000}).segment(), none, 0, 0},
      {"its smallest step", Exif().resolution({1, 65536}).segment(), inch, 1.0 / 65536,
       1.0 / 65536},
      {"nothing", "", none, 0, 0},
      // The decoder turns the picture upright, so its width was the height.
      {"orientation 6 swaps the sides", jfif(1, 300, 150) + Exif().orientation(6).segment(), inch,
       150, 300},
      {"orientation 8 swaps the sides", Exif().x(r240).y(r72).unit(2).orientation(8).segment(),
       inch, 72, 240},
      {"orientation 3 keeps them", jfif(1, 300, 150) + Exif().orientation(3).segment(), inch, 300,
       150},
      {"orientation 5 swaps the sides", jfif(1, 300, 150) + Exif().orientation(5).segment(), inch,
       150, 300},
      {"orientation 7 swaps the sides", jfif(1, 300, 150) + Exif().orientation(7).segment(), inch,
       150, 300},
      // The picture is not turned by such an orientation, nor its resolution.
      {"orientation 9 keeps them", jfif(1, 300, 150) + Exif().orientation(9).segment(), inch, 300,
       150},
      {"a broken Exif block gives neither orientation nor resolution",
       exifSegment(support::Tiff().header(8).u16(3).shortEntry(0x0112, 6)
                       .entry(0x011A, 5, 1, 0x7FFFFFF0).entry(0x011B, 5, 1, 0x7FFFFFF0).u32(0)),
       none, 0, 0},
      {"a broken Exif block leaves JFIF's sides as they are",
       jfif(1, 300, 150) + exifSegment(support::Tiff().header(8).u16(2).shortEntry(0x0112, 6)
                                           .entry(0x011A, 5, 1, 0x7FFFFFF0).u32(0)),
       inch, 300, 150},
      {"a broken thumbnail directory leaves the first directory's resolution",
       exifSegment(support::Tiff().header(8).u16(3).shortEntry(0x0112, 1)
                       .entry(0x011A, 5, 1, 8 + 2 + 36 + 4).entry(0x011B, 5, 1, 8 + 2 + 36 + 12)
                       .u32(8).u32(300).u32(1).u32(240).u32(1)),
       inch, 300, 240},
  };
  // In the last case the directory has three entries, so the rationals sit at 50 and 58, holding
  // 300/1 and 240/1. Its next-directory offset of 8 points back at itself, yet x = 300 and y = 240
  // are still read.
  for (const Case& c : cases) {
    const Resolution r = read(headerWith(c.segments)).resolution;
    EXPECT_EQ(r.unit, c.unit) << c.name;
    EXPECT_DOUBLE_EQ(r.x, c.x) << c.name;
    EXPECT_DOUBLE_EQ(r.y, c.y) << c.name;
  }
}

// The orientation the pixels are turned by (DecodeInput), and the
// resolution's sides with them: the same value from both readers.
TEST(ReadPhotoMetadata, OrientationFromTheFirstExifBlockThatHoldsTogether) {
  using support::Tiff;
  // Builds a one-entry first directory whose orientation entry has the given TIFF type, count and
  // raw four-byte value field.
  auto orientationAs = [](uint16_t type, uint32_t count, uint32_t value) {
    return exifSegment(Tiff().header(8).u16(1).entry(0x0112, type, count, value).u32(0));
  };
  struct Case {
    const char* name;
    std::string segments;
    std::string afterScan;
    uint16_t orientation;
  };
  std::vector<Case> cases;
  // Each valid orientation from 1 to 8 reads back as written.
  for (uint16_t o = 1; o <= 8; ++o) {
    cases.push_back({"as stored", Exif().orientation(o).segment(), "", o});
  }
  // A value outside 1 to 8, or no orientation at all, reads as 1. A LONG counts only when it is 1
  // to 8, so 0x10006 gives 1. A text entry is refused, and a SHORT 6 after a text entry with the
  // same tag is not used either. Two SHORTs fit in the value field and give 6.
  const Case more[] = {
      {"big-endian", Exif().orientation(6).bigEndian().segment(), "", 6},
      {"none", Exif().resolution({72, 1}).segment(), "", 1},
      {"no Exif block", jfif(1, 72, 72), "", 1},
      {"0", Exif().orientation(0).segment(), "", 1},
      {"9", Exif().orientation(9).segment(), "", 1},
      {"65535", Exif().orientation(0xFFFF).segment(), "", 1},
      {"a LONG", orientationAs(4, 1, 6), "", 6},
      {"a LONG beyond 8", orientationAs(4, 1, 0x10006), "", 1},
      {"a text", orientationAs(2, 2, 0x00000036), "", 1},
      {"a SHORT after a text", exifSegment(Tiff().header(8).u16(2).entry(0x0112, 2, 2, 0x36)
                                               .shortEntry(0x0112, 6).u32(0)), "", 1},
      {"two SHORTs", orientationAs(3, 2, 0x00030006), "", 6},
      // Three SHORTs stand elsewhere; the field holds their offset.
      {"three SHORTs", orientationAs(3, 3, 6), "", 1},
      {"the first block decides", Exif().orientation(8).segment() + Exif().orientation(6).segment(),
       "", 8},
      {"after the first scan", "", Exif().orientation(6).segment(), 1},
      {"after a stray byte", "\x01" + Exif().orientation(6).segment(), "", 6},
      {"first directory at 0", exifSegment(Tiff(true).header(0)), "", 1},
      {"first directory in the header",
       exifSegment(Tiff(true).header(4).u16(1).shortEntry(0x0112, 6).u32(0)), "", 1},
      // The first directory is read on its own: what lies behind it can
      // be damaged without taking the orientation along.
      {"next directory linking to itself",
       exifSegment(Tiff().header(8).u16(1).shortEntry(0x0112, 6).u32(8)), "", 6},
      {"next directory past the end",
       exifSegment(Tiff().header(8).u16(1).shortEntry(0x0112, 6).u32(5000)), "", 6},
      {"a sub-directory past the end",
       exifSegment(Tiff().header(8).u16(2).shortEntry(0x0112, 6).entry(0x8769, 4, 1, 5000)
                       .u32(0)), "", 6},
      {"a value past the end in the next directory",
       exifSegment(Tiff().header(8).u16(1).shortEntry(0x0112, 6).u32(26)
                       .u16(1).entry(0x0201, 5, 1, 5000).u32(0)), "", 6},
      {"a value past the end",
       exifSegment(Tiff().header(8).u16(2).shortEntry(0x0112, 6).entry(0x011A, 5, 1, 5000).u32(0)),
       "", 1},
      {"cut inside its directory",
       jpegSegment(0xE1, std::string("Exif\0\0", 6) +
                             Tiff().header(8).u16(1).shortEntry(0x0112, 6).bytes().substr(0, 16)),
       "", 1},
  };
  // The first Exif block decides, and a stray byte before a segment is stepped over. A first
  // directory at offset 0 or inside the header gives 1, as does damage within the first directory.
  // Damage only behind it, in links, sub-directories or the next directory, keeps 6.
  cases.insert(cases.end(), std::begin(more), std::end(more));
  for (const Case& c : cases) {
    // Both readers get the same bytes and must agree.
    const std::string jpeg = headerWith(c.segments, c.afterScan);
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size());
    EXPECT_EQ(ReadExifOrientation(bytes), c.orientation) << c.name << " " << c.orientation;
    EXPECT_EQ(read(jpeg).orientation, c.orientation) << c.name << " " << c.orientation;
  }
}

TEST(ReadPhotoMetadata, ProfileChunksJoinInSequenceOrderOrNotAtAll) {
  // The 300-byte profile is split at 100 and 200 into a, b and c for hand-built chunk lists.
  const std::string profile = makeIccProfile("RGB ", 300);
  const std::string a = profile.substr(0, 100), b = profile.substr(100, 100),
                    c = profile.substr(200);
  // Byte 3 is the last byte of the profile's big-endian size field at its start. Adding 1 turns
  // 0x2C into 0x2D, so wrongSize claims 301 bytes while holding 300.
  std::string wrongSize = profile;
  wrongSize[3] = static_cast<char>(wrongSize[3] + 1);
  struct Case {
    const char* name;
    std::string segments;
    std::string afterScan;
    IccProfileState state;
  };
  const auto found = IccProfileState::Found;
  const auto malformed = IccProfileState::Malformed;
  const auto none = IccProfileState::None;
  // Chunks join by sequence number from 1 to the count, each exactly once, and all must agree on
  // the count. A gap, repeat, extra chunk, zero, or disagreement makes the profile Malformed, and
  // so does a join that does not match the profile's size field or header. An APP2 block of
  // another kind gives None.
  const Case cases[] = {
      {"one chunk", iccChunks(profile), "", found},
      {"three chunks", iccChunks(profile, 100), "", found},
      {"stored out of order", iccChunk(2, 3, b) + iccChunk(3, 3, c) + iccChunk(1, 3, a), "", found},
      {"among other segments", iccChunk(1, 2, a + b) + jfif(1, 72, 72) + iccChunk(2, 2, c), "",
       found},
      {"one missing", iccChunk(1, 3, a) + iccChunk(3, 3, c), "", malformed},
      {"one repeated", iccChunk(1, 3, a) + iccChunk(2, 3, b) + iccChunk(2, 3, b), "", malformed},
      {"one too many", iccChunks(profile, 100) + iccChunk(2, 3, b), "", malformed},
      {"sequence zero", iccChunk(0, 2, a) + iccChunk(1, 2, b + c), "", malformed},
      {"sequence beyond the count", iccChunk(1, 2, a + b) + iccChunk(3, 2, c), "", malformed},
      {"counts disagree", iccChunk(1, 2, a + b) + iccChunk(2, 3, c), "", malformed},
      {"count zero", iccChunk(0, 0, profile), "", malformed},
      {"size field disagrees", iccChunks(wrongSize), "", malformed},
      {"shorter than its header", iccChunks(makeIccProfile("RGB ", 300).substr(0, 100)), "",
       malformed},
      {"chunk cut after its tag", jpegSegment(0xE2, std::string("ICC_PROFILE\0\x01", 13)), "",
       malformed},
      {"another APP2 block", jpegSegment(0xE2, std::string("MPF\0\0\0\0\0", 8)), "", none},
      // A decoder reads no markers after the first scan's data has begun.
      {"after the first scan", "", iccChunks(profile), none},
  };
  // A Found profile must equal the original bytes. Any other state carries no bytes.
  for (const Case& k : cases) {
    const IccProfile icc = read(headerWith(k.segments, k.afterScan)).icc;
    EXPECT_EQ(icc.state, k.state) << k.name;
    if (k.state == found) {
      EXPECT_TRUE(icc.bytes == std::vector<uint8_t>(profile.begin(), profile.end())) << k.name;
    } else {
      EXPECT_TRUE(icc.bytes.empty()) << k.name;
    }
  }
}

TEST(ReadPhotoMetadata, AProfileAbove4MiBIsRefused) {
  // 4 << 20 is 4,194,304 bytes and is Found. One byte more is TooLarge and keeps no bytes.
  for (const auto& [size, state] :
       {std::pair{uint32_t{4} << 20, IccProfileState::Found},
        std::pair{(uint32_t{4} << 20) + 1, IccProfileState::TooLarge}}) {
    const IccProfile icc = read(headerWith(iccChunks(makeIccProfile("RGB ", size)))).icc;
    EXPECT_EQ(icc.state, state) << size;
    EXPECT_EQ(icc.bytes.size(), state == IccProfileState::Found ? size : 0u);
  }
}

TEST(ReadPhotoMetadata, TheProfileTellsItsColourSpace) {
  struct Case {
    std::string profile;
    const char* space;
    bool rgb;
  };
  // Two profiles come from installed ICC files and two from makeIccProfile. The test stops if
  // either installed file reads as empty.
  const std::string adobeRgb = support::installedIccProfile("compatibleWithAdobeRGB1998.icc");
  const std::string grey = support::installedIccProfile("Gray.icc");
  ASSERT_FALSE(adobeRgb.empty() || grey.empty()) << "icc-profiles-free is not installed";
  const Case cases[] = {
      {adobeRgb, "RGB", true},
      {grey, "GRAY", false},
      {makeIccProfile("CMYK", 560), "CMYK", false},
      {makeIccProfile("RGB ", 200), "RGB", true},
  };
  for (const Case& c : cases) {
    const IccProfile icc = read(headerWith(iccChunks(c.profile))).icc;
    ASSERT_EQ(icc.state, IccProfileState::Found) << c.space;
    // "RGB " reads as "RGB". isRgb is true for the two RGB profiles and false for the grey and
    // CMYK ones.
    EXPECT_EQ(icc.colorSpace(), c.space);
    EXPECT_EQ(icc.isRgb(), c.rgb) << c.space;
  }
}

TEST(ReadPhotoMetadata, CutOrForeignBytesGiveNoProfile) {
  const std::string segments = jfif(1, 300, 300) + iccChunks(makeIccProfile("RGB ", 300));
  const std::string whole = headerWith(segments);
  // Cut anywhere before the chunk's last byte, the file holds no whole profile.
  for (size_t cut = 0; cut < 2 + segments.size(); ++cut) {
    // cut runs from empty up to one byte short of the ICC chunk's end. The 2 counts the start
    // marker, and the ICC chunks are the last of the segments.
    EXPECT_NE(read(whole.substr(0, cut)).icc.state, IccProfileState::Found) << cut;
  }
  // Empty input, a PNG signature, and a start marker followed by a lone 0xFF give neither a
  // profile nor a resolution.
  for (const std::string& bytes :
       {std::string(), std::string("\x89PNG\r\n\x1a\n", 8), std::string("\xFF\xD8\xFF", 3)}) {
    const PhotoMetadata m = read(bytes);
    EXPECT_EQ(m.icc.state, IccProfileState::None);
    EXPECT_EQ(m.resolution.unit, ResolutionUnit::None);
  }
}

}  // namespace
}  // namespace kelvaro::engine
