#include "engine/pipeline.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/child_process.h"
#include "engine/image_oracle.h"
#include "engine/jpeg_fixtures.h"
#include "engine/jpeg_guard.h"
#include "engine/psd_writer.h"
#include "support/fifo.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> folderListing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPsdWriter();
    ApplyDefaults(settings, true);
    fs::create_directory(out.path() + "out");
    job.outputFolder = out.path() + "out/";
    job.outputFormat = "psd";
    job.autoBpp = 1;
    job.consoleMode = 1;
  }

  bool convert(const std::string& input) {
    job.inputFile = input;
    return ConvertFile(settings, job, nullptr);
  }

  std::vector<std::string> outputs() const { return folderListing(job.outputFolder); }

  support::TempDir in{"pipe-in"};
  support::TempDir out{"pipe-out"};
  Settings settings;
  Job job;
};

TEST_F(PipelineTest, PlainJpegBecomesAnOpaqueFourChannelPsdWithTheSamePixels) {
  const std::string input = in.write("photo.jpg", support::makeJpegBytes(45, 31));
  ASSERT_TRUE(convert(input));

  EXPECT_EQ(job.outputFile, job.outputFolder + "photo.psd");
  EXPECT_EQ(outputs(), std::vector<std::string>{"photo.psd"}) << "temporary file left";
  EXPECT_EQ(job.sourceBpp, 24);
  EXPECT_EQ(job.outputBpp, 32);
  EXPECT_EQ(job.imageWidth, 45);
  EXPECT_EQ(job.imageHeight, 31);
  EXPECT_EQ(job.frameNumber, 1);

  const auto facts = support::identifyPicture(job.outputFile);
  EXPECT_EQ(facts.width, 45);
  EXPECT_EQ(facts.height, 31);
  EXPECT_EQ(support::readRgba(job.outputFile), support::decodeRgba(input));
  const auto layout = support::readPsdLayout(job.outputFile);
  ASSERT_TRUE(layout.ok);
  EXPECT_EQ(layout.channels, 4);
  EXPECT_EQ(layout.planes[3], std::vector<uint8_t>(45 * 31, 255)) << "alpha not opaque";
}

// What an independent reader finds in a PSD besides the pixels.
struct PsdMetadata {
  bool hasProfile = false;
  std::string profile;
  double xResolution = 0;
  double yResolution = 0;
  std::string units;
};

PsdMetadata readPsdMetadata(const support::TempDir& dir, const std::string& psd) {
  PsdMetadata m;
  const std::string icc = dir.file("read-back.icc");
  fs::remove(icc);
  m.hasProfile = support::runProgram("/usr/bin/convert", {psd, icc}).status == 0;
  if (m.hasProfile) m.profile = support::readFile(icc);
  const auto r = support::runProgram("/usr/bin/identify", {"-format", "%x %y %U", psd});
  char units[64] = {};
  std::sscanf(r.out.c_str(), "%lf %lf %63s", &m.xResolution, &m.yResolution, units);
  m.units = units;
  return m;
}

// The length of the image-resources section: zero in DevIL's own file.
uint32_t resourcesLength(const std::string& psd) {
  const std::string bytes = support::readFile(psd);
  if (bytes.size() < 34) return UINT32_MAX;
  uint32_t length = 0;
  for (size_t i = 30; i < 34; ++i) length = length << 8 | static_cast<uint8_t>(bytes[i]);
  return length;
}

TEST_F(PipelineTest, ThePhotosRgbProfileAndResolutionGoIntoThePsd) {
  const std::string adobeRgb = support::installedIccProfile("compatibleWithAdobeRGB1998.icc");
  const std::string sRgb = support::installedIccProfile("sRGB.icc");
  const std::string grey = support::installedIccProfile("Gray.icc");
  ASSERT_FALSE(adobeRgb.empty() || sRgb.empty() || grey.empty())
      << "icc-profiles-free is not installed";
  const std::string cmyk = support::makeIccProfile("CMYK", 560);
  std::string sRgbMissingAChunk = support::iccChunks(sRgb, 2500);
  sRgbMissingAChunk.erase(0, sRgbMissingAChunk.find("\xFF\xE2", 4));

  // FreeImage's encoder writes a JFIF block at 72 dpi; unit 0 says nothing.
  const std::string base = support::makeJpegBytes(45, 31);
  const std::string plain = support::withJfifDensity(base, 0, 1, 1);
  struct Case {
    const char* name;
    std::string jpeg;
    std::string profile;  // expected in the PSD; empty for none
    double resolution;    // in the unit below; 0 for none
    const char* units;
  };
  const Case cases[] = {
      {"Adobe RGB at 300 dpi",
       support::withSegments(support::withJfifDensity(base, 1, 300, 300),
                             support::iccChunks(adobeRgb)),
       adobeRgb, 300, "PixelsPerInch"},
      {"sRGB in three chunks at 118 per cm",
       support::withSegments(support::withJfifDensity(base, 2, 118, 118),
                             support::iccChunks(sRgb, 2500)),
       sRgb, 118, "PixelsPerCentimeter"},
      {"encoder's own 72 dpi", base, "", 72, "PixelsPerInch"},
      {"grey profile left out", support::withSegments(plain, support::iccChunks(grey)), "", 0, ""},
      {"CMYK profile left out", support::withSegments(plain, support::iccChunks(cmyk)), "", 0, ""},
      {"a chunk missing", support::withSegments(plain, sRgbMissingAChunk), "", 0, ""},
      {"nothing", plain, "", 0, ""},
  };
  const std::vector<uint8_t> pixels = support::decodeRgba(in.write("plain.jpg", plain));
  for (const Case& c : cases) {
    const std::string input = in.write(std::string(c.name) + ".jpg", c.jpeg);
    ASSERT_TRUE(convert(input)) << c.name;
    EXPECT_EQ(support::readRgba(job.outputFile), pixels) << c.name;
    const PsdMetadata m = readPsdMetadata(out, job.outputFile);
    EXPECT_EQ(m.hasProfile, !c.profile.empty()) << c.name;
    EXPECT_TRUE(m.profile == c.profile) << c.name;
    if (c.resolution > 0) {
      EXPECT_NEAR(m.xResolution, c.resolution, 0.001) << c.name;
      EXPECT_NEAR(m.yResolution, c.resolution, 0.001) << c.name;
      EXPECT_EQ(m.units, c.units) << c.name;
    } else {
      // Without either, the file is DevIL's own: no resources, the header,
      // three empty sections and the planes.
      EXPECT_EQ(resourcesLength(job.outputFile), 0u) << c.name;
      EXPECT_EQ(fs::file_size(job.outputFile), 40u + 45 * 31 * 4) << c.name;
    }
  }
}

// The decoder turns a picture upright by its Exif orientation; the
// resolution's sides turn with it.
TEST_F(PipelineTest, TheResolutionTurnsWithThePicture) {
  const std::string wide = support::withJfifDensity(support::makeJpegBytes(40, 20), 1, 300, 150);
  struct Case {
    uint16_t orientation;
    int width;
    double xResolution;
    double yResolution;
  };
  for (const Case c : {Case{1, 40, 300, 150}, Case{6, 20, 150, 300}, Case{8, 20, 150, 300}}) {
    const std::string input =
        in.write("turned.jpg", support::withExifOrientation(wide, c.orientation));
    ASSERT_TRUE(convert(input)) << c.orientation;
    EXPECT_EQ(support::identifyPicture(job.outputFile).width, c.width) << c.orientation;
    const PsdMetadata m = readPsdMetadata(out, job.outputFile);
    EXPECT_DOUBLE_EQ(m.xResolution, c.xResolution) << c.orientation;
    EXPECT_DOUBLE_EQ(m.yResolution, c.yResolution) << c.orientation;
  }
}

// The PSD with an empty image-resources section: header and pixels only.
std::string withoutResources(const std::string& psd) {
  constexpr size_t kLengthAt = 30;  // after the header and the colour-mode section
  if (psd.size() < kLengthAt + 4) return psd;
  size_t length = 0;
  for (size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<uint8_t>(psd[kLengthAt + i]);
  return psd.substr(0, kLengthAt) + std::string(4, '\0') + psd.substr(kLengthAt + 4 + length);
}

uint32_t fileCrc(const std::string& path) {
  const std::string bytes = support::readFile(path);
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The PSDs these checksums stand for were written while FreeImage still read
// the Exif block and turned the picture itself. Every orientation of a
// picture that no turn or mirror maps onto itself, alone and before the
// steps that follow it, must keep giving those files byte for byte: the
// pixels, the size, and the resolution and profile in the resources. They
// carried no Exif block then; with Strip Metadata they carry none now.
TEST_F(PipelineTest, EachExifOrientationGivesTheSamePsdAsEver) {
  const std::string photo = support::makeJpegBytes(13, 7);
  const std::string grey = support::makeJpegBytes(13, 7, true);
  const std::string sRgb = support::installedIccProfile("sRGB.icc");
  ASSERT_FALSE(sRgb.empty()) << "icc-profiles-free is not installed";
  // No JFIF density, so the Exif resolution (300 x 150 dpi) counts.
  const std::string profiled = support::withSegments(support::withJfifDensity(photo, 0, 1, 1),
                                                     support::iccChunks(sRgb));
  auto withExifResolution = [](const std::string& jpeg, uint16_t orientation) {
    support::Tiff tiff(true);
    tiff.header(8).u16(4).shortEntry(0x0112, orientation);
    tiff.entry(0x011A, 5, 1, 8 + 2 + 4 * 12 + 4).entry(0x011B, 5, 1, 8 + 2 + 4 * 12 + 4 + 8);
    tiff.shortEntry(0x0128, 2).u32(0).u32(300).u32(1).u32(150).u32(1);
    return support::withExif(jpeg, tiff);
  };
  struct Case {
    const char* name;
    std::string jpeg;
    void (*configure)(Settings&);
    uint32_t crc;
  };
  const auto none = [](Settings&) {};
  const Case cases[] = {
      {"orientation 1", support::withExifOrientation(photo, 1), none, 0xd1ef964d},
      {"orientation 2", support::withExifOrientation(photo, 2), none, 0xfc336e6e},
      {"orientation 3", support::withExifOrientation(photo, 3), none, 0x19ddcbc5},
      {"orientation 4", support::withExifOrientation(photo, 4), none, 0x0aead027},
      {"orientation 5", support::withExifOrientation(photo, 5), none, 0x495647c2},
      {"orientation 6", support::withExifOrientation(photo, 6), none, 0x03fada32},
      {"orientation 7", support::withExifOrientation(photo, 7), none, 0x05321a35},
      {"orientation 8", support::withExifOrientation(photo, 8), none, 0xa7a11b66},
      {"grey, orientation 5", support::withExifOrientation(grey, 5), none, 0x02daf82c},
      {"grey, orientation 8", support::withExifOrientation(grey, 8), none, 0x4e7eae72},
      {"orientation 6, then turned 30 degrees", support::withExifOrientation(photo, 6),
       [](Settings& s) {
         s.Transform.rotation.doImageRotation = 1;
         s.Transform.rotation.imageRotation = 30;
       },
       0x3fb1934f},
      {"orientation 7, then resized", support::withExifOrientation(photo, 7),
       [](Settings& s) {
         s.Transform.resize.doImageResize = 1;
         s.Transform.resize.imageWidth = 26;
         s.Transform.resize.imageHeight = 26;
       },
       0xffe415a7},
      {"orientation 2, then flipped", support::withExifOrientation(photo, 2),
       [](Settings& s) { s.Transform.flip.doImageFlipVertical = 1; }, 0x19ddcbc5},
      {"orientation 8, a profile and an Exif resolution", withExifResolution(profiled, 8), none,
       0x5816f711},
      {"orientation 3, a profile and an Exif resolution", withExifResolution(profiled, 3), none,
       0xe9023290},
  };
  for (const Case& c : cases) {
    settings = Settings{};
    ApplyDefaults(settings, true);
    c.configure(settings);
    settings.Advanced.stripMetadata = 1;
    ASSERT_TRUE(convert(in.write("turned.jpg", c.jpeg))) << c.name;
    EXPECT_EQ(fileCrc(job.outputFile), c.crc)
        << c.name << ": 0x" << std::hex << fileCrc(job.outputFile);
    // Carried, the Exif block changes the resources and nothing else.
    const std::string stripped = support::readFile(job.outputFile);
    settings.Advanced.stripMetadata = 0;
    ASSERT_TRUE(convert(in.write("turned.jpg", c.jpeg))) << c.name;
    const std::string carried = support::readFile(job.outputFile);
    EXPECT_GT(carried.size(), stripped.size()) << c.name;
    EXPECT_EQ(withoutResources(carried), withoutResources(stripped)) << c.name;
  }
}

// FreeImage never reads an Exif block now; it used to crash on the first
// ones (a first directory at offset 0 made it read the TIFF header as a
// directory of 19789 entries) and read memory it had not written on the
// maker note. A block whose first directory does not hold together is
// passed over: the file converts as if it had none, to the very byte. A
// first directory that holds together turns the picture, whatever else the
// block holds; the block is carried only when all of it holds together.
TEST_F(PipelineTest, AnExifBlockThatDoesNotHoldTogetherLeavesThePictureAsStored) {
  using support::Tiff;
  const std::string photo = support::makeJpegBytes(21, 9);
  auto psdOf = [&](const std::string& jpeg) {
    return convert(in.write("photo.jpg", jpeg)) ? support::readFile(job.outputFile) : "";
  };
  const std::string stored = psdOf(photo);
  const std::string turned = psdOf(support::withExifOrientation(photo, 6));
  ASSERT_FALSE(stored.empty() || turned.empty());
  ASSERT_NE(stored, turned);
  // Each holds orientation 6 where a lenient reader would find it.
  Tiff inHeader(true), pastTheEnd, selfLinked(true), valuePastTheEnd;
  inHeader.header(4).u16(1).shortEntry(0x0112, 6).u32(0);
  pastTheEnd.header(0xFFFFFF00).u16(1).shortEntry(0x0112, 6).u32(0);
  selfLinked.header(8).u16(1).shortEntry(0x0112, 6).u32(8);
  valuePastTheEnd.header(8).u16(2).shortEntry(0x0112, 6).entry(0x011A, 5, 1, 0x7FFFFFF0).u32(0);
  // A FUJIFILM maker note claiming 65535 entries in a block that is sound
  // as far as TIFF goes: the program reads no maker note.
  const std::string make("FUJIFILM\0", 10);
  const uint32_t makeAt = 8 + 2 + 2 * 12 + 4, exifAt = makeAt + 10, noteAt = exifAt + 2 + 12 + 4;
  const std::string note = std::string("FUJIFILM\x0C\0\0\0\xFF\xFF", 14);
  Tiff fujifilm;
  fujifilm.header(8).u16(2).entry(0x010F, 2, 9, makeAt).entry(0x8769, 4, 1, exifAt).u32(0);
  fujifilm.raw(make).u16(1).entry(0x927C, 7, static_cast<uint32_t>(note.size()), noteAt);
  fujifilm.u32(0).raw(note);
  // A thumbnail the decoder used to decode without a size cap.
  const std::string thumbnail =
      support::withClaimedSize(support::makeJpegBytes(16, 12), 8000, 8000);
  Tiff withThumbnail;
  withThumbnail.header(8).u16(1).shortEntry(0x0112, 6).u32(26);
  withThumbnail.u16(2).entry(0x0201, 4, 1, 26 + 2 + 24 + 4);
  withThumbnail.entry(0x0202, 4, 1, static_cast<uint32_t>(thumbnail.size())).u32(0);
  withThumbnail.raw(thumbnail);
  // A sound first directory, and a thumbnail directory or an Exif
  // directory that points past the end.
  Tiff thumbnailPastTheEnd, exifPastTheEnd(true);
  thumbnailPastTheEnd.header(8).u16(1).shortEntry(0x0112, 6).u32(26);
  thumbnailPastTheEnd.u16(1).entry(0x011A, 5, 1, 0x7FFFFFF0).u32(0);  // its XResolution
  exifPastTheEnd.header(8).u16(2).shortEntry(0x0112, 6).entry(0x8769, 4, 1, 40).u32(0);
  exifPastTheEnd.u16(1).entry(0x829A, 5, 1, 0x7FFFFFF0).u32(0);  // ExposureTime
  // The orientation as a LONG; as an ASCII text, which no reader takes.
  Tiff asLong, asText;
  asLong.header(8).u16(1).entry(0x0112, 4, 1, 6).u32(0);
  asText.header(8).u16(1).entry(0x0112, 2, 2, 0x00000036).u32(0);  // "6"

  // The pixels are compared as they are (resources left aside); the Exif
  // block goes into the resources only when all of it holds together.
  struct Case {
    const char* name;
    std::string jpeg;
    const std::string& psd;
    bool carried;
  };
  const Case cases[] = {
      {"first directory at 0, big-endian", support::withExif(photo, Tiff(true).header(0)), stored,
       false},
      {"first directory at 0, little-endian", support::withExif(photo, Tiff().header(0)), stored,
       false},
      {"first directory in the header", support::withExif(photo, inHeader), stored, false},
      {"first directory past the end", support::withExif(photo, pastTheEnd), stored, false},
      {"next directory linking to itself", support::withExif(photo, selfLinked), turned, false},
      {"a thumbnail directory pointing past the end",
       support::withExif(photo, thumbnailPastTheEnd), turned, false},
      {"an Exif directory pointing past the end", support::withExif(photo, exifPastTheEnd),
       turned, false},
      {"the orientation as a LONG", support::withExif(photo, asLong), turned, true},
      {"the orientation as a text", support::withExif(photo, asText), stored, true},
      {"a value past the end", support::withExif(photo, valuePastTheEnd), stored, false},
      {"a FUJIFILM maker note of 65535 entries", support::withExif(photo, fujifilm), stored, true},
      {"too short to be told from Exif",
       support::withSegments(photo, support::jpegSegment(0xE1, "Exif")), stored, false},
      {"a thumbnail claiming 8000 x 8000 pixels", support::withExif(photo, withThumbnail), turned,
       true},
  };
  const std::string exifResource("8BIM\x04\x22", 6);
  for (const Case& c : cases) {
    const std::string psd = psdOf(c.jpeg);
    EXPECT_TRUE(withoutResources(psd) == withoutResources(c.psd)) << c.name;
    EXPECT_EQ(psd.find(exifResource) != std::string::npos, c.carried) << c.name;
    if (!c.carried && &c.psd == &stored) {
      EXPECT_TRUE(psd == stored) << c.name;
    }
  }
}

TEST_F(PipelineTest, EveryKindOfJpegComesOutAsThirtyTwoBits) {
  struct Case {
    const char* name;
    std::string bytes;
    int sourceBpp;
    int width;
    int height;
  };
  const std::string plain = support::makeJpegBytes(40, 24);
  const Case cases[] = {
      {"grey", support::makeJpegBytes(40, 24, true), 8, 40, 24},
      // The decoder turns CMYK into RGB.
      {"cmyk", support::makeCmykJpeg(in, 40, 24), 24, 40, 24},
      // The decoder stands the picture upright before any step runs.
      {"exif quarter turn", support::withExifOrientation(plain, 6), 24, 24, 40},
      {"exif upright", support::withExifOrientation(plain, 1), 24, 40, 24},
  };
  ASSERT_EQ(support::runProgram("/usr/bin/identify", {"-format", "%[colorspace]",
                                                      in.file("cmyk-source.jpg")}).out,
            "CMYK");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = in.write(std::string(c.name) + ".jpg", c.bytes);
    ASSERT_TRUE(convert(input));
    EXPECT_EQ(job.sourceBpp, c.sourceBpp);
    const auto layout = support::readPsdLayout(job.outputFile);
    ASSERT_TRUE(layout.ok);
    EXPECT_EQ(layout.channels, 4);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(support::readRgba(job.outputFile), support::decodeRgba(input));
  }
}

// A 24-bit picture reaches the writer unwidened only when the file is to be
// written at 32 bits; any other depth (a hand-edited setting) fails the file
// rather than writing a depth it did not ask for.
TEST_F(PipelineTest, OnlyAThirtyTwoBitOutputDepthIsWritten) {
  const std::string input = in.write("photo.jpg", support::makeJpegBytes(40, 24));
  job.autoBpp = 0;
  for (const int depth : {24, 8, 48}) {
    job.outputBpp = depth;
    EXPECT_FALSE(convert(input)) << depth;
    EXPECT_TRUE(outputs().empty()) << depth;
    // The depth step did not give the writer its picture; the size is fine.
    EXPECT_EQ(job.failure, FileFailure::ImageStep) << depth;
  }
  job.outputBpp = 32;
  ASSERT_TRUE(convert(input));
  EXPECT_EQ(support::readRgba(job.outputFile), support::decodeRgba(input));
}

// Each fails in its own words: a picture too large for a PSD used to say
// "an image step failed".
TEST_F(PipelineTest, InputThatCannotBeDecodedFailsWithoutWritingAnything) {
  const std::string jpeg = support::makeJpegBytes(64, 48);
  const std::string png = "\x89PNG\r\n\x1a\n" + std::string(64, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    FileFailure failure;
    int32_t resizedTo = 0;  // pixels a side, when the settings resize
  };
  const Case cases[] = {
      {"empty", "", FileFailure::Unreadable},
      {"png named jpg", png, FileFailure::NotJpeg},
      {"garbage", std::string(4096, '\x5a'), FileFailure::NotJpeg},
      {"cut inside its headers", jpeg.substr(0, 100), FileFailure::Damaged},
      {"only the start marker", "\xFF\xD8", FileFailure::NotJpeg},
      // A few hundred bytes claiming 65500 x 65500 pixels, refused from the
      // header alone instead of allocating 12 GiB.
      {"claims 65500 x 65500", support::withClaimedSize(jpeg, 65500, 65500),
       FileFailure::CutShort},
      // Larger than a PSD can be, with nothing in the chain to shrink it.
      {"wider than a psd", support::makeJpegBytes(kMaxPsdSide + 1, 1),
       FileFailure::TooLargeForPsd},
      // Resized to more bytes than a PSD holds, refused before the resize.
      {"resized beyond a psd", jpeg, FileFailure::TooLargeForPsd, 25000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.Transform.resize = {};
    if (c.resizedTo > 0) {
      settings.Transform.resize.doImageResize = 1;
      settings.Transform.resize.keepAspectRatio = 0;
      settings.Transform.resize.imageWidth = c.resizedTo;
      settings.Transform.resize.imageHeight = c.resizedTo;
    }
    EXPECT_FALSE(convert(in.write("input.jpg", c.bytes)));
    EXPECT_EQ(job.failure, c.failure);
    EXPECT_TRUE(outputs().empty());
  }
  EXPECT_FALSE(convert(in.file("missing.jpg")));
  EXPECT_EQ(job.failure, FileFailure::Unreadable);
  EXPECT_TRUE(outputs().empty());
}

// A prepared file is written at most once, and only while it holds its
// picture or the PSD saved from it: one whose picture went elsewhere (moved
// on, written, lost in a failed save) fails and names nothing, where it
// would have written whatever DevIL's fresh block held.
TEST_F(PipelineTest, APreparedFileThatGaveItsPictureUpIsNeverWritten) {
  const std::string input = in.write("photo.jpg", support::makeJpegBytes(40, 24));
  job.inputFile = input;
  for (const bool savedAhead : {false, true}) {
    SCOPED_TRACE(savedAhead ? "saved ahead" : "streamed");
    fs::remove_all(job.outputFolder);
    fs::create_directory(job.outputFolder);
    std::optional<PreparedFile> prepared = PrepareFile(settings, job, nullptr);
    ASSERT_TRUE(prepared);
    if (savedAhead) {
      ASSERT_TRUE(SaveAhead(settings, job, *prepared, FolderAhead::Make));
      EXPECT_TRUE(prepared->writtenAhead());
    }
    PreparedFile taken = std::move(*prepared);
    EXPECT_FALSE(WritePreparedFile(settings, job, *prepared));
    EXPECT_NE(job.failure, FileFailure::None);
    EXPECT_TRUE(outputs().empty());

    job.failure = FileFailure::None;
    ASSERT_TRUE(WritePreparedFile(settings, job, taken));
    EXPECT_EQ(support::readRgba(job.outputFile), support::decodeRgba(input));
    const std::string written = support::readFile(job.outputFile);
    EXPECT_FALSE(WritePreparedFile(settings, job, taken));
    EXPECT_EQ(support::readFile(job.outputFile), written);
    EXPECT_EQ(outputs(), std::vector<std::string>{"photo.psd"});
  }
}

// The input is checked, then decoded: a FIFO put under its name in between
// used to hang the run in open for good.
TEST_F(PipelineTest, AFifoUnderTheInputNameFailsAtOnce) {
  const std::string fifo = support::makeFifo(in.file("swapped.jpg"));
  ASSERT_FALSE(fifo.empty());
  bool converted = true;
  EXPECT_TRUE(support::returnsWithoutAWriter(fifo, [&] { converted = convert(fifo); }));
  EXPECT_FALSE(converted);
  EXPECT_TRUE(outputs().empty());
}

// A few hundred bytes can claim any size. Beyond the pixel cap the frame
// header alone refuses the file; within it, coded data far too short for
// the frame does. Neither may cost what the claimed picture would (the
// header-only load of a progressive file used to allocate 3 bytes a pixel;
// the 3 kB file claiming 16384 x 16384 took 11 s and 1.85 GB).
TEST_F(PipelineTest, AClaimedSizeTheFileCannotHoldIsRefusedBeforeDecoding) {
  const std::string progressive = support::makeJpegBytes(64, 48, false, JPEG_PROGRESSIVE);
  const uint64_t beyondCapBlocks = uint64_t{20000 / 8} * (16384 / 8);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"20000 x 16384 with data enough for it",
       support::withPaddedScan(support::withClaimedSize(progressive, 20000, 16384),
                               beyondCapBlocks / kMaxJpegBlocksPerDataByte + 1)},
      {"40000 x 40000", support::withClaimedSize(progressive, 40000, 40000)},
      {"16384 x 16384 from 3 kB", support::withClaimedSize(progressive, 16384, 16384)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto input = InputBytes::Read(in.write("claims.jpg", c.bytes));
    ASSERT_TRUE(input);
    EXPECT_EQ(support::inChild([&] {
                rusage before{}, after{};
                getrusage(RUSAGE_SELF, &before);
                const bool refused = !DecodeInput(*input);
                getrusage(RUSAGE_SELF, &after);
                const long grownKiB = after.ru_maxrss - before.ru_maxrss;
                return refused && grownKiB < 64 * 1024;
              }),
              support::ChildResult::True);
  }
}

TEST_F(PipelineTest, PictureCutShortEitherConvertsWholeOrFailsCleanly) {
  const std::string jpeg = support::makeJpegBytes(64, 48);
  const std::string input = in.write("cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 3));
  if (convert(input)) {
    const auto layout = support::readPsdLayout(job.outputFile);
    EXPECT_TRUE(layout.ok);
    EXPECT_EQ(layout.width, 64);
  } else {
    EXPECT_TRUE(outputs().empty());
  }
}

TEST_F(PipelineTest, AnEarlierOutputIsReplacedEvenWhenReadOnly) {
  const std::string earlier = job.outputFolder + "photo.psd";
  std::ofstream(earlier) << "earlier";
  fs::permissions(earlier, fs::perms::owner_read);
  ASSERT_TRUE(convert(in.write("photo.jpg", support::makeJpegBytes(16, 16))));
  EXPECT_TRUE(support::readPsdLayout(earlier).ok);
  EXPECT_EQ(outputs(), std::vector<std::string>{"photo.psd"});
}

TEST_F(PipelineTest, AFailedWriteKeepsTheEarlierOutputAndLeavesNoTemporaryFile) {
  const std::string earlier = job.outputFolder + "photo.psd";
  std::ofstream(earlier) << "earlier";
  const std::string input = in.write("photo.jpg", support::makeJpegBytes(200, 150));
  // A full disk: the child may write 16 kB, far less than the PSD needs.
  EXPECT_EQ(support::inChild([&] {
              support::limitFileSize(16 * 1024);
              return convert(input);
            }),
            support::ChildResult::False)
      << "a file cut short counted as converted";
  EXPECT_EQ(support::readFile(earlier), "earlier");
  EXPECT_EQ(outputs(), std::vector<std::string>{"photo.psd"});
}

TEST_F(PipelineTest, AReadOnlyOutputFolderFailsTheFileAndKeepsTheEarlierOutput) {
  const std::string earlier = job.outputFolder + "photo.psd";
  std::ofstream(earlier) << "earlier";
  const std::string input = in.write("photo.jpg", support::makeJpegBytes(20, 15));
  const auto readable = fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(in.path(), readable, fs::perm_options::add);
  fs::permissions(input, fs::perms::others_read, fs::perm_options::add);
  fs::permissions(out.path(), readable, fs::perm_options::add);
  fs::permissions(job.outputFolder, fs::perms::owner_write | fs::perms::group_write,
                  fs::perm_options::remove);
  EXPECT_EQ(support::inChild([&] {
              support::becomeUnprivileged();
              return convert(input);
            }),
            support::ChildResult::False);
  EXPECT_EQ(support::readFile(earlier), "earlier");
  EXPECT_EQ(outputs(), std::vector<std::string>{"photo.psd"});

  // The same child converts once the folder lets it write.
  fs::permissions(job.outputFolder, fs::perms::all, fs::perm_options::add);
  EXPECT_EQ(support::inChild([&] {
              support::becomeUnprivileged();
              return convert(input);
            }),
            support::ChildResult::True);
  EXPECT_TRUE(support::readPsdLayout(earlier).ok);
}

TEST_F(PipelineTest, AFolderUnderTheOutputNameFailsTheFileAndStaysAlone) {
  fs::create_directory(job.outputFolder + "photo.psd");
  std::ofstream(job.outputFolder + "photo.psd/inside") << "kept";
  EXPECT_FALSE(convert(in.write("photo.jpg", support::makeJpegBytes(16, 16))));
  EXPECT_EQ(outputs(), std::vector<std::string>{"photo.psd"}) << "temporary file left";
  EXPECT_EQ(support::readFile(job.outputFolder + "photo.psd/inside"), "kept");
}

// A link under the output name that leads to a folder used to be replaced
// by the PSD; it is a folder under that name as far as the user can see.
TEST_F(PipelineTest, ALinkToAFolderUnderTheOutputNameFailsTheFileAndStaysAlone) {
  fs::create_directory(out.path() + "elsewhere");
  std::ofstream(out.path() + "elsewhere/inside") << "kept";
  fs::create_directory_symlink(out.path() + "elsewhere", job.outputFolder + "photo.psd");
  EXPECT_FALSE(convert(in.write("photo.jpg", support::makeJpegBytes(16, 16))));
  EXPECT_EQ(outputs(), std::vector<std::string>{"photo.psd"}) << "temporary file left";
  EXPECT_TRUE(fs::is_symlink(job.outputFolder + "photo.psd"));
  EXPECT_EQ(support::readFile(job.outputFolder + "photo.psd/inside"), "kept");
}

// A mask such as "%filename%.jpg" with the output in the input's folder
// names the photo itself; it used to be replaced by the PSD.
TEST_F(PipelineTest, TheInputFileIsNeverReplacedByItsConversion) {
  const std::string jpeg = support::makeJpegBytes(16, 16);
  struct Case {
    const char* name;
    std::string mask;
    std::function<void(const std::string& photo)> prepare;
  };
  const Case cases[] = {
      {"the output name is the input's", "%filename%.jpg",
       [&](const std::string&) { job.outputFolder = in.path(); }},
      {"a link to the input under the output name", "",
       [&](const std::string& photo) {
         fs::create_symlink(photo, job.outputFolder + "photo.psd");
       }},
      {"a hard link to the input under the output name", "",
       [&](const std::string& photo) {
         fs::create_hard_link(photo, job.outputFolder + "photo.psd");
       }},
  };
  const std::string folder = job.outputFolder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job.outputFolder = folder;
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    settings.Advanced.filenameMask = c.mask;
    const std::string photo = in.write("photo.jpg", jpeg);
    c.prepare(photo);
    EXPECT_FALSE(convert(photo));
    EXPECT_EQ(support::readFile(photo), jpeg);
    EXPECT_EQ(folderListing(in.path()), std::vector<std::string>{"photo.jpg"});
  }
}

TEST_F(PipelineTest, AMissingOutputFolderFailsTheFile) {
  job.outputFolder = out.path() + "absent/";
  EXPECT_FALSE(convert(in.write("photo.jpg", support::makeJpegBytes(16, 16))));
  EXPECT_FALSE(fs::exists(job.outputFolder));
}

TEST_F(PipelineTest, NamesWithSpacesQuotesAndNonAsciiCharactersSurvive) {
  const std::string name = "Fl\xC3\xBC" "ge 'am' \"See\" \xE6\x97\xA5";
  const std::string input = in.write(name + ".jpg", support::makeJpegBytes(16, 16));
  ASSERT_TRUE(convert(input));
  EXPECT_EQ(outputs(), std::vector<std::string>{name + ".psd"});
  EXPECT_TRUE(support::readPsdLayout(job.outputFile).ok);
}

TEST_F(PipelineTest, GreyscaleThresholdAndDitherStillGiveAThirtyTwoBitPicture) {
  settings.Adjustment.greyscale.doImageGreyscale = 1;
  settings.Adjustment.threshold.doImageThreshold = 1;
  settings.Adjustment.threshold.imageThreshold = 128;
  settings.Adjustment.dither.doImageDither = 1;
  ASSERT_TRUE(convert(in.write("photo.jpg", support::makeJpegBytes(32, 20))));
  const auto layout = support::readPsdLayout(job.outputFile);
  ASSERT_TRUE(layout.ok);
  EXPECT_EQ(layout.channels, 4);
  for (int c = 0; c < 3; ++c) {
    for (uint8_t v : layout.planes[c]) ASSERT_TRUE(v == 0 || v == 255) << "not black and white";
  }
}

// The four planes (red, green, blue, alpha; top row first) of a picture
// widened to 32 bits by FreeImage's whole conversion.
std::vector<std::vector<uint8_t>> planesAt32Bits(FIBITMAP* image) {
  const Bitmap wide(FreeImage_ConvertTo32Bits(image));
  const unsigned width = FreeImage_GetWidth(wide.get());
  const unsigned height = FreeImage_GetHeight(wide.get());
  std::vector<std::vector<uint8_t>> planes(4);
  for (unsigned row = 0; row < height; ++row) {
    const BYTE* line = FreeImage_GetScanLine(wide.get(), static_cast<int>(height - 1 - row));
    for (unsigned x = 0; x < width; ++x) {
      planes[0].push_back(line[x * 4 + FI_RGBA_RED]);
      planes[1].push_back(line[x * 4 + FI_RGBA_GREEN]);
      planes[2].push_back(line[x * 4 + FI_RGBA_BLUE]);
      planes[3].push_back(line[x * 4 + FI_RGBA_ALPHA]);
    }
  }
  return planes;
}

// A colour photo that no step changed in depth (24 bits), and the 8- or
// 1-bit palette pictures that the greyscale, threshold and dither steps
// leave, are widened line by line as they enter the writer: the PSD holds
// the bytes of FreeImage's whole 32-bit conversion. 37 pixels a line leave
// a rest after the widening's groups of four.
TEST_F(PipelineTest, WidenedPicturesAreWrittenAsTheirWholeThirtyTwoBitConversion) {
  struct Case {
    const char* name;
    void (*configure)(Settings&);
    FIBITMAP* (*oracle)(FIBITMAP*);
  };
  const Case cases[] = {
      {"colour, no step", [](Settings&) {}, [](FIBITMAP* dib) { return FreeImage_Clone(dib); }},
      {"greyscale", [](Settings& s) { s.Adjustment.greyscale.doImageGreyscale = 1; },
       [](FIBITMAP* dib) { return FreeImage_ConvertToGreyscale(dib); }},
      {"threshold", [](Settings& s) {
         s.Adjustment.threshold.doImageThreshold = 1;
         s.Adjustment.threshold.imageThreshold = 100;
       },
       [](FIBITMAP* dib) { return FreeImage_Threshold(dib, 100); }},
      {"Floyd-Steinberg", [](Settings& s) {
         s.Adjustment.dither.doImageDither = 1;
         s.Adjustment.dither.imageDitherAlgorithm = DitherAlgorithm::FloydSteinberg;
       },
       [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_FS); }},
      {"Bayer 8x8", [](Settings& s) {
         s.Adjustment.dither.doImageDither = 1;
         s.Adjustment.dither.imageDitherAlgorithm = DitherAlgorithm::Bayer8;
       },
       [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_BAYER8x8); }},
  };
  const std::string input = in.write("photo.jpg", support::makeJpegBytes(37, 23));
  const Bitmap decoded(FreeImage_Load(FIF_JPEG, input.c_str(), JPEG_ACCURATE | JPEG_EXIFROTATE));
  ASSERT_TRUE(decoded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Settings{};
    ApplyDefaults(settings, true);
    c.configure(settings);
    ASSERT_TRUE(convert(input));
    const Bitmap stepped(c.oracle(decoded.get()));
    ASSERT_TRUE(stepped);
    const auto layout = support::readPsdLayout(job.outputFile);
    ASSERT_TRUE(layout.ok);
    EXPECT_EQ(layout.planes, planesAt32Bits(stepped.get()));
  }
}

// Pixel (x, y) of a top-down RGBA buffer.
std::array<uint8_t, 4> pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const size_t at = (size_t(y) * width + x) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST_F(PipelineTest, TheWatermarkLiesOverTheFrame) {
  settings.Frame.doFrame = FrameType::Solid;
  settings.Frame.solidLeft = settings.Frame.solidRight = 12;
  settings.Frame.solidTop = settings.Frame.solidBottom = 12;
  for (std::string* color : {&settings.Frame.solidLeftColor, &settings.Frame.solidRightColor,
                             &settings.Frame.solidTopColor, &settings.Frame.solidBottomColor}) {
    *color = "FF0000";
  }
  settings.Watermark.doWatermark = WatermarkType::Text;
  settings.Watermark.text = "WWWW";
  settings.Watermark.fontColor = "00FF00";
  settings.Watermark.fontSize = 20;
  settings.Watermark.textPosition = Position::TopLeft;  // top left, over the frame's corner
  settings.Watermark.textXOffset = 0;
  settings.Watermark.textYOffset = 0;
  const auto font = platform::LoadWatermarkFont("Arial", 20, true, false, false, false);
  ASSERT_NE(font, nullptr);
  job.inputFile = in.write("photo.jpg", support::makeJpegBytes(120, 80));
  ASSERT_TRUE(ConvertFile(settings, job, font.get()));

  const auto rgba = support::readRgba(job.outputFile);
  ASSERT_EQ(rgba.size(), 120u * 80 * 4);
  EXPECT_EQ(pixelAt(rgba, 120, 119, 79), (std::array<uint8_t, 4>{255, 0, 0, 255})) << "frame";
  const std::array<uint8_t, 4> textColor = {0, 255, 0, 255};
  int green = 0;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 60; ++x) green += pixelAt(rgba, 120, x, y) == textColor;
  }
  EXPECT_GT(green, 10) << "the text does not show on the frame";
  EXPECT_EQ(job.imageWidth, 120);
  EXPECT_EQ(job.imageHeight, 80);
}

}  // namespace
}  // namespace kelvaro::engine
