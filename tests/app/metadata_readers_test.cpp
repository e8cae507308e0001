// The photo's own data carried into the PSD, read back by readers that share
// no code with the program: exiftool, ImageMagick and psd-tools. The photo
// has what a camera and an editor leave: an Exif block with make, model,
// date, copyright, orientation 6 and a GPS position; an XMP packet with the
// orientation, the position and the creator; an IPTC caption, by-line and
// copyright; an Adobe RGB profile and 300 dpi.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image_oracle.h"
#include "engine/metadata_fixtures.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// exiftool's tags as "Group:Name" -> value, numbers as numbers (-n).
std::map<std::string, std::string> exiftoolTags(const std::string& path) {
  const auto r = support::runProgram("/usr/bin/exiftool", {"-args", "-G1", "-n", "-a", path});
  EXPECT_EQ(r.status, 0) << "exiftool: " << r.err << " (libimage-exiftool-perl installed?)";
  std::map<std::string, std::string> tags;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (line.rfind("-", 0) != 0 || equals == std::string::npos) continue;
    tags[line.substr(1, equals - 1)] = line.substr(equals + 1);
  }
  return tags;
}

bool anyGps(const std::map<std::string, std::string>& tags) {
  for (const auto& [name, value] : tags) {
    const std::string tag = name.substr(name.find(':') + 1);
    if (tag.rfind("GPS", 0) == 0) return true;
  }
  return false;
}

// A tag whose name says a position, in any group: what a reader shows of
// where the photo was taken.
bool anyPosition(const std::map<std::string, std::string>& tags) {
  for (const auto& [name, value] : tags) {
    std::string tag = name.substr(name.find(':') + 1);
    for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"gps", "latitude", "longitude", "longtitude", "altitude"}) {
      if (tag.find(word) != std::string::npos) return true;
    }
  }
  return false;
}

// The ids of the image resources in file order, as psd-tools lists them.
std::string psdToolsResources(const std::string& path) {
  const auto r = support::runProgram(
      "/usr/bin/python3",
      {"-c",
       "import sys\n"
       "from psd_tools import PSDImage\n"
       "psd = PSDImage.open(sys.argv[1])\n"
       "print(' '.join(str(int(k)) for k in psd.image_resources.keys()))\n",
       path});
  EXPECT_EQ(r.status, 0) << "psd-tools: " << r.err << " (python3-psd-tools installed?)";
  return r.out;
}

// A profile ImageMagick finds in the PSD ("exif", "xmp", "iptc", "icc").
std::string magickProfile(const std::string& path, const std::string& name) {
  return support::runProgram("/usr/bin/convert", {path, name + ":-"}).out;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class MetadataReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string adobeRgb = support::installedIccProfile("compatibleWithAdobeRGB1998.icc");
    ASSERT_FALSE(adobeRgb.empty()) << "icc-profiles-free is not installed";
    // 30 x 20 as stored; orientation 6 stands it up as 20 x 30.
    const std::string at300 = support::withJfifDensity(support::photoWithMetadata(30, 20, 6), 1,
                                                       300, 300);
    photo = dir.write("in/photo.jpg", support::withSegments(at300, support::iccChunks(adobeRgb)));
    fs::create_directory(dir.file("out"));
  }

  // Converts the photo with the options; the -d lines of what was carried.
  std::vector<std::string> convert(std::vector<std::string> options) {
    std::vector<std::string> args = {"-q", "-d", "-i", photo, "-o", dir.file("out")};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = support::runKelvaro(args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> carried;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      for (const char* kind : {"ICC Profile: ", "Resolution: ", "Exif: ", "XMP: ", "IPTC: "}) {
        if (line.rfind(kind, 0) == 0) carried.push_back(line);
      }
    }
    return carried;
  }

  support::TempDir dir{"metadata-readers"};
  std::string photo;
  const std::string psd = dir.file("out/photo.psd");
};

TEST_F(MetadataReaders, ExiftoolFindsTheCameraUprightWithItsLocation) {
  const size_t exifBytes = support::cameraExif().bytes().size();
  EXPECT_EQ(convert({}),
            (std::vector<std::string>{
                "ICC Profile: 580 bytes (RGB)", "Resolution: 300 x 300 dpi",
                "Exif: " + std::to_string(exifBytes) + " bytes, Orientation set to 1",
                "XMP: " + std::to_string(support::cameraXmp("1").size()) +
                    " bytes, Orientation set to 1",
                "IPTC: " + std::to_string(support::iptcRecord().size()) + " bytes"}));
  const auto tags = exiftoolTags(psd);
  EXPECT_EQ(tags.count("ExifTool:Warning"), 0u) << tags.at("ExifTool:Warning");
  EXPECT_EQ(tags.at("IFD0:Make"), "Canon");
  EXPECT_EQ(tags.at("IFD0:Model"), "Canon EOS 5D");
  EXPECT_EQ(tags.at("IFD0:Copyright"), "Jane Doe");
  EXPECT_EQ(tags.at("ExifIFD:DateTimeOriginal"), "2024:05:17 10:30:00");
  EXPECT_EQ(tags.at("IFD0:Orientation"), "1");
  EXPECT_EQ(tags.at("XMP-tiff:Orientation"), "1");
  EXPECT_EQ(tags.at("XMP-dc:Creator"), "Jane Doe");
  EXPECT_EQ(tags.at("IPTC:Caption-Abstract"), "Eiffel Tower at dawn");
  EXPECT_EQ(tags.at("IPTC:By-line"), "Jane Doe");
  EXPECT_EQ(tags.at("IPTC:CopyrightNotice"), "(c) 2024 Jane Doe");
  EXPECT_EQ(tags.at("GPS:GPSLatitudeRef"), "N");
  EXPECT_NEAR(std::stod(tags.at("GPS:GPSLatitude")), 48.8567, 0.001);
  EXPECT_NEAR(std::stod(tags.at("GPS:GPSLongitude")), 2.3508, 0.001);
  EXPECT_EQ(tags.count("XMP-exif:GPSLatitude"), 1u);
  // The pixels stand upright: the stored 30 x 20 turned a quarter.
  EXPECT_EQ(tags.at("Photoshop:XResolution"), "300");
  const auto facts = support::identifyPicture(psd);
  EXPECT_EQ(facts.width, 20);
  EXPECT_EQ(facts.height, 30);
  EXPECT_EQ(support::readRgba(psd), support::decodeRgba(photo));
}

TEST_F(MetadataReaders, PsdToolsListsTheResourcesInPhotoshopsOrder) {
  convert({});
  EXPECT_EQ(psdToolsResources(psd), "1005 1028 1039 1058 1060\n");
  convert({"--strip-metadata"});
  EXPECT_EQ(psdToolsResources(psd), "1005 1039\n");
}

TEST_F(MetadataReaders, ImageMagickFindsTheProfilesOfThePsd) {
  convert({});
  // ImageMagick 6 reads each resource into a profile of its name. Its
  // %[EXIF:...] properties look for the "Exif\0\0" tag of a JPEG segment,
  // which a PSD's resource 1058 does not have (it starts at the TIFF
  // header, as Photoshop and exiftool read it), so the Exif profile is
  // taken out whole and looked into.
  const std::string exif = magickProfile(psd, "exif");
  EXPECT_TRUE(exif.rfind("II*", 0) == 0) << "the TIFF structure itself";
  for (const char* value : {"Canon EOS 5D", "Jane Doe", "2024:05:17 10:30:00"}) {
    EXPECT_TRUE(has(exif, value)) << value;
  }
  const std::string xmp = magickProfile(psd, "xmp");
  EXPECT_TRUE(has(xmp, "tiff:Orientation=\"1\"")) << xmp;
  EXPECT_TRUE(has(xmp, "<rdf:li>Jane Doe</rdf:li>"));
  EXPECT_TRUE(has(xmp, "exif:GPSLatitude"));
  const auto caption = support::runProgram(
      "/usr/bin/identify", {"-format", "%[IPTC:2:120]|%[IPTC:2:80]", psd});
  EXPECT_EQ(caption.out, "Eiffel Tower at dawn|Jane Doe");
  EXPECT_EQ(magickProfile(psd, "icc").size(), 580u);
}

TEST_F(MetadataReaders, StripLocationLeavesNoGpsTagInEither) {
  const std::vector<std::string> carried = convert({"--strip-location"});
  ASSERT_EQ(carried.size(), 5u);
  EXPECT_EQ(carried[2], "Exif: " + std::to_string(support::cameraExif().bytes().size()) +
                            " bytes, Orientation set to 1, GPS removed");
  EXPECT_TRUE(carried[3].rfind("XMP: ", 0) == 0 &&
              carried[3].ends_with(" bytes, Orientation set to 1, GPS removed"))
      << carried[3];
  const auto tags = exiftoolTags(psd);
  EXPECT_FALSE(anyGps(tags));
  EXPECT_EQ(tags.at("IFD0:Make"), "Canon");
  EXPECT_EQ(tags.at("ExifIFD:DateTimeOriginal"), "2024:05:17 10:30:00");
  EXPECT_EQ(tags.at("XMP-dc:Creator"), "Jane Doe");
  EXPECT_EQ(tags.count("ExifTool:Warning"), 0u);
  // Not even the numbers stay in the file.
  const std::string bytes = support::readFile(psd);
  EXPECT_FALSE(has(bytes, "48,51")) << "the XMP latitude";
  EXPECT_FALSE(has(magickProfile(psd, "xmp"), "GPS"));

  // The same from a profile file.
  fs::remove(psd);
  const std::string profile = dir.write("strip.ini", "[CLI]\n--strip-location\n");
  convert({"--profile=" + profile});
  EXPECT_FALSE(anyGps(exiftoolTags(psd)));
}

// Where cameras, phones and drones put the position: exiftool finds none
// of it in the PSD, and what is no position stays.
TEST_F(MetadataReaders, StripLocationLeavesNoPositionWhereverThePhotoHadIt) {
  using support::Tiff;
  // The picture's directory, the thumbnail's, and a third one pointing at
  // the GPS directory.
  Tiff third;
  const uint32_t ifd1 = 8 + 2 + 12 + 4, ifd2 = ifd1 + 2 + 4, gps = ifd2 + 2 + 12 + 4;
  third.header(8).u16(1).shortEntry(0x0112, 1).u32(ifd1);
  third.u16(0).u32(ifd2);
  third.u16(1).entry(0x8825, 4, 1, gps).u32(0);
  third.u16(2).entry(0x0001, 2, 2, 0x0000004E).entry(0x0002, 5, 3, gps + 2 + 24 + 4).u32(0);
  third.u32(48).u32(1).u32(51).u32(1).u32(2400).u32(100);
  const std::string dji = " xmlns:drone-dji=\"http://www.dji.com/drone-dji/1.0/\"";
  const std::string drone = support::xmpPacket(
      " drone-dji:GpsLatitude=\"48.856614\" drone-dji:GpsLongitude=\"2.352222\""
      " drone-dji:GpsLongtitude=\"2.352222\" drone-dji:AbsoluteAltitude=\"+85.20\""
      " drone-dji:RelativeAltitude=\"+50.10\" drone-dji:GimbalPitchDegree=\"-90.0\"",
      "", support::kXmpNamespaces + dji);
  const std::string unknown = support::xmpPacket(
      " sky:Latitude=\"48.85\" sky:Longitude=\"2.35\"", "",
      support::kXmpNamespaces + " xmlns:sky=\"http://example.com/drone/1.0/\"");
  struct Case {
    const char* name;
    std::string segments;
    std::string kept;  // a tag that stays, empty for none
    std::string xmpLine;  // the -d line of the XMP packet, empty when not looked at
  };
  const Case cases[] = {
      {"a camera's Exif and XMP",
       support::exifSegment(support::cameraExif()) + support::xmpSegment(support::cameraXmp()),
       "IFD0:Model", ""},
      {"a GPS directory linked from the third directory", support::exifSegment(third),
       "IFD0:Orientation", ""},
      {"a drone's own XMP namespace", support::xmpSegment(drone),
       "XMP-drone-dji:GimbalPitchDegree", ""},
      {"a position in a namespace no list knows", support::xmpSegment(unknown), "",
       "XMP: " + std::to_string(unknown.size()) +
           " bytes, left out: a property that may hold its position is not removed"},
  };
  for (const Case& c : cases) {
    photo = dir.write("in/photo.jpg",
                      support::withSegments(support::makeJpegBytes(30, 20), c.segments));
    // Without the option exiftool finds the position, so the check below
    // looks where it is.
    convert({});
    EXPECT_TRUE(anyPosition(exiftoolTags(psd))) << c.name;
    const std::vector<std::string> carried = convert({"--strip-location"});
    const auto tags = exiftoolTags(psd);
    EXPECT_FALSE(anyPosition(tags)) << c.name;
    if (!c.kept.empty()) {
      EXPECT_EQ(tags.count(c.kept), 1u) << c.name;
    }
    if (!c.xmpLine.empty()) {
      ASSERT_EQ(carried.size(), 5u) << c.name;
      EXPECT_EQ(carried[3], c.xmpLine) << c.name;
    }
  }
}

TEST_F(MetadataReaders, StripMetadataCarriesNoneButTheProfileAndResolution) {
  const std::vector<std::string> carried = convert({"--strip-metadata"});
  ASSERT_EQ(carried.size(), 5u);
  EXPECT_EQ(carried[0], "ICC Profile: 580 bytes (RGB)");
  EXPECT_EQ(carried[4], "IPTC: " + std::to_string(support::iptcRecord().size()) +
                            " bytes, left out: --strip-metadata");
  const auto tags = exiftoolTags(psd);
  for (const char* tag : {"IFD0:Make", "XMP-dc:Creator", "IPTC:Caption-Abstract", "XMP-tiff:Orientation"}) {
    EXPECT_EQ(tags.count(tag), 0u) << tag;
  }
  EXPECT_FALSE(anyGps(tags));
  EXPECT_EQ(tags.at("Photoshop:XResolution"), "300");
  EXPECT_EQ(magickProfile(psd, "icc").size(), 580u);
}

TEST_F(MetadataReaders, APhotoWithoutAnyGivesTheSameBytesEitherWay) {
  const std::string plain = support::withJfifDensity(support::makeJpegBytes(30, 20), 1, 72, 72);
  photo = dir.write("in/photo.jpg", plain);
  EXPECT_EQ(convert({}), (std::vector<std::string>{"ICC Profile: none", "Resolution: 72 x 72 dpi",
                                                   "Exif: none", "XMP: none", "IPTC: none"}));
  const std::string carried = support::readFile(psd);
  convert({"--strip-metadata"});
  EXPECT_TRUE(carried == support::readFile(psd));
  EXPECT_EQ(psdToolsResources(psd), "1005\n");
}

TEST_F(MetadataReaders, BrokenAndOversizedBlocksAreLeftOutAndSaidSo) {
  using support::Tiff;
  std::string record;
  while (record.size() <= (size_t{1} << 20)) {
    record += support::iptcDataset(0x78, std::string(30000, 'c'));
  }
  const std::string segments =
      support::exifSegment(Tiff().header(0).u16(1).shortEntry(0x0112, 6).u32(0)) +
      support::xmpSegment(support::cameraXmp().substr(0, 300)) +
      support::photoshopSegments(support::photoshopResource(1028, record));
  photo = dir.write("in/photo.jpg", support::withSegments(support::makeJpegBytes(30, 20), segments));
  EXPECT_EQ(convert({}),
            (std::vector<std::string>{"ICC Profile: none", "Resolution: 72 x 72 dpi",
                                      "Exif: malformed, left out", "XMP: malformed, left out",
                                      "IPTC: larger than 1 MiB, left out"}));
  EXPECT_EQ(psdToolsResources(psd), "1005\n");
  const auto facts = support::identifyPicture(psd);
  EXPECT_EQ(facts.width, 30) << "a broken Exif block turns nothing";
}

}  // namespace
