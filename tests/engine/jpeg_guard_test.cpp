#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/jpeg_guard.h"

namespace kelvaro::engine {
namespace {

// The verdict in words, for the failure messages.
const char* describe(JpegVerdict verdict) {
  switch (verdict) {
    case JpegVerdict::Ok: return "well-formed";
    case JpegVerdict::Unreadable: return "unreadable";
    case JpegVerdict::NotJpeg: return "not a JPEG file";
    case JpegVerdict::BadSegment: return "malformed segment length";
    case JpegVerdict::BadFrame: return "malformed frame header";
    case JpegVerdict::BadScan: return "malformed scan header";
    case JpegVerdict::TooManyScans: return "too many scans";
    case JpegVerdict::TooLittleData: return "too little data for the frame";
  }
  return "";
}

using Bytes = std::vector<uint8_t>;

Bytes encodeJpeg(int width, int height, int bpp, int flags) {
  FIBITMAP* image = FreeImage_Allocate(width, height, bpp);
  for (int y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(image, y);
    for (unsigned x = 0; x < FreeImage_GetLine(image); ++x) row[x] = static_cast<BYTE>(x * 7 + y);
  }
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(FIF_JPEG, image, memory, flags);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(memory, &data, &size);
  Bytes out(data, data + size);
  FreeImage_CloseMemory(memory);
  FreeImage_Unload(image);
  return out;
}

// An APP1 segment holding "Exif\0\0" and the given TIFF bytes, put right
// after the start-of-image marker.
Bytes withExif(Bytes jpeg, const Bytes& tiff) {
  Bytes segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  const size_t length = segment.size() - 2;
  segment[2] = static_cast<uint8_t>(length >> 8);
  segment[3] = static_cast<uint8_t>(length);
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

// A little-endian TIFF header with one directory of one SHORT entry
// (orientation 6) whose next-directory link is the given offset.
Bytes orientationTiff(uint32_t nextDirectory, uint16_t tag = 0x0112, uint32_t count = 1,
                      uint32_t value = 6) {
  Bytes t = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0};
  auto put16 = [&](uint16_t v) {
    t.push_back(static_cast<uint8_t>(v & 0xFF));
    t.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) t.push_back((v >> (8 * i)) & 0xFF); };
  put16(tag);
  put16(3);  // SHORT
  put32(count);
  put32(value);
  put32(nextDirectory);
  return t;
}

// The orientation directory linked to a second one that points at a
// thumbnail stored right after it; offset and length replace the true
// values when given.
Bytes thumbnailTiff(const Bytes& thumbnail, uint32_t offset = 0, uint32_t length = 0) {
  constexpr uint32_t kStored = 26 + 2 + 2 * 12 + 4;
  Bytes t = orientationTiff(26);
  auto put16 = [&](uint16_t v) {
    t.push_back(static_cast<uint8_t>(v & 0xFF));
    t.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) t.push_back((v >> (8 * i)) & 0xFF); };
  put16(2);
  for (const auto& [tag, value] : {std::pair<uint16_t, uint32_t>{0x0201, offset ? offset : kStored},
                                   {0x0202, length ? length : uint32_t(thumbnail.size())}}) {
    put16(tag);
    put16(4);  // LONG
    put32(1);
    put32(value);
  }
  put32(0);
  t.insert(t.end(), thumbnail.begin(), thumbnail.end());
  return t;
}

size_t findMarker(const Bytes& b, uint8_t marker) {
  for (size_t i = 0; i + 1 < b.size(); ++i) {
    if (b[i] == 0xFF && b[i + 1] == marker) return i;
  }
  return b.size();
}

// The same picture, baseline or progressive, claiming another size in its
// frame header.
Bytes withFrameSize(Bytes jpeg, uint16_t width, uint16_t height) {
  size_t sof = findMarker(jpeg, 0xC0);
  if (sof == jpeg.size()) sof = findMarker(jpeg, 0xC2);
  jpeg[sof + 5] = static_cast<uint8_t>(height >> 8);
  jpeg[sof + 6] = static_cast<uint8_t>(height);
  jpeg[sof + 7] = static_cast<uint8_t>(width >> 8);
  jpeg[sof + 8] = static_cast<uint8_t>(width);
  return jpeg;
}

// The same file with bytes put in before the marker at index, as a writer
// that miscounts a segment leaves them.
Bytes withStrayBytes(Bytes jpeg, uint8_t marker, const Bytes& stray) {
  const size_t at = findMarker(jpeg, marker);
  jpeg.insert(jpeg.begin() + static_cast<long>(at), stray.begin(), stray.end());
  return jpeg;
}

TEST(InspectJpeg, AcceptsWhatEncodersWrite) {
  struct Case { const char* name; Bytes bytes; int components; };
  const Bytes plain = encodeJpeg(33, 17, 24, JPEG_QUALITYGOOD);
  const Case cases[] = {
      {"baseline colour", encodeJpeg(33, 17, 24, JPEG_QUALITYGOOD), 3},
      {"greyscale", encodeJpeg(16, 16, 8, JPEG_QUALITYGOOD), 1},
      {"progressive", encodeJpeg(40, 30, 24, JPEG_PROGRESSIVE), 3},
      {"with orientation", withExif(encodeJpeg(20, 10, 24, 0), orientationTiff(0)), 3},
      {"with a thumbnail",
       withExif(encodeJpeg(20, 10, 24, 0), thumbnailTiff(encodeJpeg(16, 12, 24, 0))), 3},
      // The decoder passes over what stands between two segments and
      // decodes the picture with a warning.
      {"a stray byte between two markers", withStrayBytes(plain, 0xC4, {0x00}), 3},
      {"stray bytes and a stuffed zero before the scan",
       withStrayBytes(plain, 0xDA, {0x12, 0xFF, 0x00, 0x34}), 3},
  };
  for (const Case& c : cases) {
    const JpegInspection r = InspectJpeg(c.bytes);
    EXPECT_EQ(r.verdict, JpegVerdict::Ok) << c.name << ": " << describe(r.verdict);
    EXPECT_EQ(r.components, c.components) << c.name;
    EXPECT_GE(r.scans, 1) << c.name;
  }
  const JpegInspection sized = InspectJpeg(encodeJpeg(33, 17, 24, 0));
  EXPECT_EQ(sized.width, 33u);
  EXPECT_EQ(sized.height, 17u);
}

TEST(InspectJpeg, RefusesMalformedStructure) {
  const Bytes good = encodeJpeg(24, 24, 24, 0);
  const size_t sof = findMarker(good, 0xC0);
  const size_t sos = findMarker(good, 0xDA);
  ASSERT_LT(sof, good.size());
  ASSERT_LT(sos, good.size());

  auto mutate = [&](auto change) { Bytes b = good; change(b); return b; };
  struct Case { const char* name; Bytes bytes; JpegVerdict expected; };
  const Case cases[] = {
      {"png bytes", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, JpegVerdict::NotJpeg},
      {"empty", Bytes{}, JpegVerdict::NotJpeg},
      {"segment longer than file",
       mutate([&](Bytes& b) { b[sof + 2] = 0xFF; b[sof + 3] = 0xFF; }), JpegVerdict::BadSegment},
      {"segment length below two", mutate([&](Bytes& b) { b[sof + 2] = 0; b[sof + 3] = 1; }),
       JpegVerdict::BadSegment},
      {"zero width", mutate([&](Bytes& b) { b[sof + 7] = 0; b[sof + 8] = 0; }),
       JpegVerdict::BadFrame},
      {"zero height", mutate([&](Bytes& b) { b[sof + 5] = 0; b[sof + 6] = 0; }),
       JpegVerdict::BadFrame},
      {"twelve-bit samples", mutate([&](Bytes& b) { b[sof + 4] = 12; }), JpegVerdict::BadFrame},
      {"component count beyond frame length", mutate([&](Bytes& b) { b[sof + 9] = 4; }),
       JpegVerdict::BadFrame},
      {"sampling factor zero", mutate([&](Bytes& b) { b[sof + 11] = 0x01; }),
       JpegVerdict::BadFrame},
      {"scan names an unknown component", mutate([&](Bytes& b) { b[sos + 5] = 0x77; }),
       JpegVerdict::BadScan},
      {"no frame before the scan", mutate([&](Bytes& b) { b[sof + 1] = 0xFE; }),
       JpegVerdict::BadFrame},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InspectJpeg(c.bytes).verdict, c.expected)
        << c.name << " gave " << describe(InspectJpeg(c.bytes).verdict);
  }
}

// The decoder never gets an Exif block (exif_strip.h), so nothing in one
// can reach its faults: not a directory or value outside the block, nor a
// thumbnail it used to decode without a size cap. The file passes on its
// picture data, and the block is only read by the program's own reader.
TEST(InspectJpeg, PassesAFileWhateverItsExifBlockHolds) {
  const Bytes good = encodeJpeg(24, 24, 24, 0);
  const Bytes thumb = encodeJpeg(16, 12, 24, 0);
  Bytes firstDirectoryAtZero = orientationTiff(0);
  firstDirectoryAtZero[4] = 0;
  const std::pair<const char*, Bytes> cases[] = {
      {"exif first directory at offset 0", withExif(good, firstDirectoryAtZero)},
      {"exif directory outside the block", withExif(good, orientationTiff(5000))},
      {"exif directory linking to itself", withExif(good, orientationTiff(8))},
      {"exif value outside the block", withExif(good, orientationTiff(0, 0x0112, 4000, 100))},
      {"exif count that overflows", withExif(good, orientationTiff(0, 0x0112, 0xFFFFFFFF, 8))},
      {"thumbnail offset that wraps round",
       withExif(good, thumbnailTiff(thumb, 0xFFFFFF00, 0x110))},
      {"thumbnail length that wraps round",
       withExif(good, thumbnailTiff(thumb, 0x80000000, 0x80000010))},
      {"thumbnail longer than the block", withExif(good, thumbnailTiff(thumb, 0, 0x7FFFFFFF))},
      {"thumbnail that is no JPEG", withExif(good, thumbnailTiff(Bytes(64, 0x55)))},
      {"thumbnail with a malformed frame",
       withExif(good, thumbnailTiff(withFrameSize(thumb, 0, 12)))},
      {"thumbnail claiming 8000 x 8000 pixels",
       withExif(good, thumbnailTiff(withFrameSize(thumb, 8000, 8000)))},
      {"thumbnail holding a thumbnail",
       withExif(good, thumbnailTiff(withExif(thumb, thumbnailTiff(thumb))))},
  };
  for (const auto& [name, bytes] : cases) {
    const JpegVerdict verdict = InspectJpeg(bytes).verdict;
    EXPECT_EQ(verdict, JpegVerdict::Ok) << name << " gave " << describe(verdict);
  }
}

TEST(InspectJpeg, BoundsTheNumberOfScans) {
  const Bytes good = encodeJpeg(8, 8, 8, 0);
  const size_t sos = findMarker(good, 0xDA);
  const size_t scanLength = good[sos + 2] << 8 | good[sos + 3];
  const Bytes scan(good.begin() + static_cast<long>(sos),
                   good.begin() + static_cast<long>(sos + 2 + scanLength));
  // The picture's own header, claiming width x height, then scans copies of
  // its scan with one byte of entropy-coded data each, and as much more as
  // a picture of that size holds at the least.
  auto withScans = [&](uint16_t width, uint16_t height, uint64_t scans) {
    Bytes many = withFrameSize(Bytes(good.begin(), good.begin() + static_cast<long>(sos)), width,
                               height);
    const uint64_t blocks = uint64_t{(width + 7u) / 8u} * ((height + 7u) / 8u);
    for (uint64_t i = 0; i < scans; ++i) {
      many.insert(many.end(), scan.begin(), scan.end());
      many.push_back(0x00);
      if (i == 0) many.insert(many.end(), blocks / kMaxJpegBlocksPerDataByte, 0x00);
    }
    many.push_back(0xFF);
    many.push_back(0xD9);
    return many;
  };
  // Each scan makes the decoder pass over the whole picture once more.
  const uint64_t largeArea = 8000 * 8000;
  const uint64_t largeScans = kMaxJpegScanPixels / largeArea;
  struct Case { const char* name; Bytes bytes; JpegVerdict expected; };
  const Case cases[] = {
      {"small picture at the scan count", withScans(8, 8, kMaxJpegScans), JpegVerdict::Ok},
      {"small picture beyond the scan count", withScans(8, 8, kMaxJpegScans + 1),
       JpegVerdict::TooManyScans},
      {"large picture at the scan work", withScans(8000, 8000, largeScans), JpegVerdict::Ok},
      {"large picture beyond the scan work", withScans(8000, 8000, largeScans + 1),
       JpegVerdict::TooManyScans},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InspectJpeg(c.bytes).verdict, c.expected) << c.name;
  }
}

// The decoder works through every block the frame claims, whatever the
// file holds; Huffman coding spends at least a bit on each block.
TEST(InspectJpeg, RefusesCodedDataFarTooShortForTheFrame) {
  const Bytes small = encodeJpeg(64, 64, 24, JPEG_PROGRESSIVE);
  const Bytes grey = encodeJpeg(64, 64, 8, 0);
  // A flat picture is the least data an encoder writes for its size.
  auto flat = [](int side, int bpp, int flags) {
    FIBITMAP* image = FreeImage_Allocate(side, side, bpp);
    for (int y = 0; y < side; ++y) {
      std::memset(FreeImage_GetScanLine(image, y), 0x80, FreeImage_GetLine(image));
    }
    FIMEMORY* memory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_JPEG, image, memory, flags);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    Bytes out(data, data + size);
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(image);
    return out;
  };
  struct Case { const char* name; Bytes bytes; JpegVerdict expected; };
  const Case cases[] = {
      {"flat grey, progressive", flat(2048, 8, JPEG_PROGRESSIVE | JPEG_OPTIMIZE), JpegVerdict::Ok},
      {"flat grey, baseline", flat(2048, 8, JPEG_QUALITYBAD | JPEG_OPTIMIZE), JpegVerdict::Ok},
      {"flat colour, progressive", flat(2048, 24, JPEG_PROGRESSIVE | JPEG_SUBSAMPLING_420),
       JpegVerdict::Ok},
      {"3 kB claiming 16384 x 16384", withFrameSize(small, 16384, 16384),
       JpegVerdict::TooLittleData},
      {"grey claiming 4096 x 4096", withFrameSize(grey, 4096, 4096), JpegVerdict::TooLittleData},
  };
  for (const Case& c : cases) {
    const JpegInspection r = InspectJpeg(c.bytes);
    EXPECT_EQ(r.verdict, c.expected) << c.name << ": " << describe(r.verdict) << ", "
                                     << r.dataBytes << " bytes for " << r.blocks << " blocks";
  }
}

TEST(InspectJpeg, ToleratesATruncatedTail) {
  Bytes cut = encodeJpeg(64, 64, 24, 0);
  cut.resize(cut.size() * 2 / 3);
  EXPECT_EQ(InspectJpeg(cut).verdict, JpegVerdict::Ok);
}

}  // namespace
}  // namespace kelvaro::engine
