/*
 * Checks how the engine names a file's type from its first bytes, and the format tables it builds
 * for input and output. Signature cases are written to real files in a temporary folder and passed
 * by path, so reading, short files and paths that cannot be read are all exercised. The registry
 * tests call BuildRegistries before reading OutputFormatRegistry and InputExtensionRegistry. The
 * depth tests then check AllowedDepths, IsAllowedDepth and AutoDepth against those tables.
 */
#include "engine/formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

// Hexadecimal pairs separated by spaces to bytes.
std::string bytes(std::string_view hex) {
  // Reads two digits at every third character, skipping the space between pairs; "FF D8" gives two
  // bytes from offsets 0 and 3. An empty string gives no bytes, and a lone trailing digit is
  // dropped because i + 1 must still be inside the text.
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// Pairs the bytes written to a file with the exact label DetectFileSignature must return for them.
struct SignatureCase {
  const char* hex;
  const char* label;
};

// One file per distinguishable signature, with unrelated bytes wherever a
// signature does not look.
const SignatureCase kSignatureCases[] = {
    {"00 00 01 00 01 00 10 10", "ICO"},
    {"00 00 01 B3 14 00", "MPEG"},
    {"00 00 01 BA 44 00", "MPG/VOB"},
    {"1A 45 DF A3 9F 42", "MKV/MKA/WEBM"},
    {"1B 4C 75 61 53 00", "LUAC"},
    {"1F 8B 08 00", "GZ"},
    {"25 21 50 53 2D 41 64 6F", "PS"},
    {"25 50 44 46 2D 31 2E 34", "PDF"},
    {"2A 2A 41 43 45 2A 2A 00", "ACE"},
    {"2F 2A 20 58 50 4D 20 2A 2F 0A", "XPM"},
    {"30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C 01", "ASF/WMA/WMV"},
    {"31 0A 30 30 3A", "SRT"},
    {"37 7A BC AF 27 1C 00 04", "7Z"},
    {"38 42 50 53 00 01", "PSD"},
    {"41 47 44 33 00", "FH8"},
    {"41 54 26 54 46 4F 52 4D 00 00 10 00 44 4A 56 55", "DJVU"},
    {"42 4C 45 4E 44 45 52 2D", "BLEND"},
    {"42 4D 36 00", "BMP"},
    {"42 50 47 FB 00", "BPG"},
    {"42 5A 68 39", "BZ2"},
    {"43 57 53 0A", "SWF"},
    {"44 52 41 43 4F 00", "DRC"},
    {"46 4C 49 46 31", "FLIF"},
    {"46 57 53 09", "SWF"},
    {"46 4C 56 01", "FLV"},
    {"47 49 46 38 37 61 01 00", "GIF87A"},
    {"47 49 46 38 39 61 01 00", "GIF89A"},
    {"49 49 2A 00 08 00 00 00 0E 00", "TIFF (LE)"},
    {"49 49 2A 00 10 00 00 00 43 52 02 00", "CR2"},
    {"49 54 53 46 03 00 00 00 60 00 00 00 01", "CHM"},
    {"49 44 33 04 00", "MP3/ID3V2"},
    {"49 53 63 28 00", "CAB (IS)"},
    {"4C 5A 49 50 01", "LZ"},
    {"4D 4C 56 49 00", "MLV"},
    {"4D 4D 00 2A 00 00 00 08", "TIFF (BE)"},
    {"4D 53 43 46 00", "CAB"},
    {"4D 54 68 64 00 00 00 06", "MID/MIDI"},
    {"4D 5A 90 00", "EXE/DLL (MZ/PE/NE)"},
    {"4E 55 52 55 49 4D 47 00", "NUI"},
    {"4E 55 52 55 50 41 4C 00", "NUP"},
    {"4F 67 67 53 00 02", "OGG/OGA/OGV"},
    {"50 31 0A 32", "PBM"},
    {"50 32 0A 32", "PGM"},
    {"50 33 0A 32", "PPM"},
    {"50 4B 03 04 14 00", "ZIP"},
    {"50 4B 05 06 00 00", "ZIP (E)"},
    {"50 4B 07 08 00 00", "ZIP (S)"},
    {"52 49 46 46 24 00 00 00 41 43 4F 4E", "ANI"},
    {"52 49 46 46 24 00 00 00 41 56 49 20", "AVI"},
    {"52 49 46 46 24 00 00 00 57 41 56 45", "WAV"},
    {"52 49 46 46 24 00 00 00 57 45 42 50", "WEBP"},
    {"52 61 72 21 1A 07 00 CF", "RAR (1.5+)"},
    {"52 61 72 21 1A 07 01 00 33", "RAR (5.0+)"},
    {"53 44 50 58 00", "DPX (BE)"},
    {"53 51 4C 69 74 65 20 66 6F 72 6D 61 74 20 33 00 10 00", "SQLITE/DB"},
    {"58 50 44 53 00", "DPX (LE)"},
    {"5A 4D 00", "EXE (ZM)"},
    {"60 EA 2A 00", "ARJ"},
    {"66 4C 61 43 00", "FLAC"},
    {"66 74 79 70 33 67 70 35", "3GP"},
    {"67 69 6D 70 20 78 63 66 20", "XCF"},
    {"74 6F 78 33 00", "TOX"},
    {"76 2F 31 01 02", "EXR"},
    {"78 61 72 21 00 1C", "XAR"},
    {"7B 5C 72 74 66 31 5C", "RTF"},
    {"80 2A 5F D7 00", "CIN"},
    {"89 50 4E 47 0D 0A 1A 0A 00 00 00 0D", "PNG"},
    {"CA FE BA BE 00", "CLASS"},
    {"CF 84 01 00", "LEP"},
    {"D0 CF 11 E0 A1 B1 1A E1 00", "DOC/XLS/PPT"},
    {"D7 CD C6 9A 00", "WMF"},
    {"FD 37 7A 58 5A 00 00 04", "XZ"},
    {"FF D8 FF DB 00 43", "JPG"},
    {"FF D8 FF E0 00 10 4A 46 49 46 00 01 01 00", "JPEG/JFIF"},
    {"FF D8 FF EE 00 0E", "JPEG"},
    {"FF D8 FF E1 12 34 45 78 69 66 00 00 4D 4D", "JPEG/EXIF"},
    {"FF F2 00", "MP3"},
    {"FF F3 00", "MP3"},
    {"FF FB 90", "MP3"},
    // A signature that would need bytes beyond the end of the file, or one
    // comparison of several that fails, matches nothing.
    {"", "[ERROR] UNRECOGNIZED"},
    {"FF D8 FF", "[ERROR] UNRECOGNIZED"},
    {"89 50 4E 47 0D 0A 1A", "[ERROR] UNRECOGNIZED"},
    {"FF D8 FF E0 00 10 4A 46 49 46 00 02", "[ERROR] UNRECOGNIZED"},
    {"FF D8 FF E1 12 34 45 78 69 66 00", "[ERROR] UNRECOGNIZED"},
    {"52 49 46 46 24 00 00 00 41 49 46 46", "[ERROR] UNRECOGNIZED"},
    {"41 54 26 54 46 4F 52 4D 00 00 10 00 44 4A", "[ERROR] UNRECOGNIZED"},
    {"12 34 56 78", "[ERROR] UNRECOGNIZED"},
};

// Each case gets its own file name from a running index, so no case reads another's bytes.
TEST(DetectFileSignature, NamesEachSignatureFromTheFirstBytes) {
  support::TempDir dir("sig");
  int index = 0;
  for (const auto& c : kSignatureCases) {
    const std::string path = dir.write("f" + std::to_string(index++), bytes(c.hex));
    // The hex text is streamed on failure, so a wrong label shows which bytes caused it.
    EXPECT_EQ(DetectFileSignature(path), c.label) << "bytes: " << c.hex;
  }
}

// A missing file, a folder and an empty path all fall back to the same unrecognized label, with no
// exception.
TEST(DetectFileSignature, UnreadablePathsAreUnrecognized) {
  support::TempDir dir("sig");
  EXPECT_EQ(DetectFileSignature(dir.file("missing.jpg")), "[ERROR] UNRECOGNIZED");
  EXPECT_EQ(DetectFileSignature(dir.path()), "[ERROR] UNRECOGNIZED");
  EXPECT_EQ(DetectFileSignature(""), "[ERROR] UNRECOGNIZED");
}

// Without a writer, an ordinary blocking open of a FIFO would hang the test, so finishing at all
// is part of the check.
TEST(DetectFileSignature, AFifoWithoutWriterDoesNotBlock) {
  support::TempDir dir("sig");
  const std::string fifo = dir.file("pipe.jpg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(DetectFileSignature(fifo), "[ERROR] UNRECOGNIZED");
}

// Adds 100000 filler bytes after a signature, so the file is far longer than any signature; it is
// still named by its opening bytes.
TEST(DetectFileSignature, LooksOnlyAtTheFirstTwentyBytes) {
  support::TempDir dir("sig");
  std::string big = bytes("FF D8 FF E1 00 00 45 78 69 66 00 00");
  big.append(100000, '\x55');
  EXPECT_EQ(DetectFileSignature(dir.write("big.jpg", big)), "JPEG/EXIF");
}

TEST(FormatLists, HoldThisProgramsFormats) {
  EXPECT_EQ(InputFormatList(), std::vector<std::string>{"jpg"});
  EXPECT_EQ(OutputFormatList(), std::vector<std::string>{"psd"});
}

// Calling BuildRegistries twice and still counting 23 outputs shows that the second call adds no
// duplicate rows.
TEST(Registries, HoldEveryRowOfTheFamily) {
  BuildRegistries();
  BuildRegistries();  // a second call changes nothing
  const auto& outputs = OutputFormatRegistry();
  EXPECT_EQ(outputs.size(), 23u);
  // Each output record is keyed by its own extension and lists a description and at least one
  // depth.
  for (const auto& [key, record] : outputs) {
    EXPECT_EQ(record.extension, key);
    EXPECT_FALSE(record.description.empty()) << key;
    EXPECT_FALSE(record.allowedDepths.empty()) << key;
  }
  EXPECT_EQ(outputs.at("psd").description, "Adobe Photoshop");

  const auto& inputs = InputExtensionRegistry();
  EXPECT_EQ(inputs.size(), 79u);
  std::vector<std::string> seen;
  int jpegRows = 0;
  for (const auto& row : inputs) {
    // Counting the extension among those seen before adding it fails on any extension that appears
    // in two rows.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), row.extension), 0) << row.extension;
    seen.push_back(row.extension);
    if (row.format == "jpg") {
      ++jpegRows;
      EXPECT_EQ(row.description, "JPEG File");
    }
  }
  EXPECT_EQ(jpegRows, 4);
  EXPECT_EQ(std::count_if(inputs.begin(), inputs.end(),
                          [](const auto& row) { return row.format == "raw"; }),
            48);
}

// Depth lists come back as comma-separated text in registry order, and an unknown format gives an
// empty string.
TEST(AllowedDepths, FollowsTheRegistry) {
  EXPECT_EQ(AllowedDepths("psd"), "32");
  EXPECT_EQ(AllowedDepths("bmp"), "1,4,8,16,24,32");
  EXPECT_EQ(AllowedDepths("nope"), "");

  struct Case {
    const char* format;
    int depth;
    bool allowed;
  };
  // Depth 0 passes for both psd and the unknown format, while any other depth for the unknown
  // format fails.
  const Case cases[] = {
      {"psd", 0, true},   {"psd", 32, true},  {"psd", 24, false}, {"psd", 3, false},
      {"bmp", 16, true},  {"bmp", 48, false}, {"jxr", 96, true},  {"tiff", 16, false},
      {"nope", 0, true},  {"nope", 8, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAllowedDepth(c.format, c.depth), c.allowed) << c.format << " " << c.depth;
  }
}

// AutoDepth walks the allowed depths in order and takes the first that is at least the source
// depth. For bmp, source 2 skips 1 and gives 4, and source 48 exceeds every depth, so it falls
// back to the last, 32.
TEST(AutoDepth, TakesTheFirstDepthThatHoldsTheSourceElseTheLast) {
  struct Case {
    const char* format;
    int source;
    int expected;
  };
  const Case cases[] = {
      {"psd", 8, 32},  {"psd", 24, 32}, {"psd", 48, 32}, {"bmp", 1, 1},  {"bmp", 2, 4},
      {"bmp", 8, 8},   {"bmp", 24, 24}, {"bmp", 48, 32}, {"png", 16, 24}, {"jpg", 32, 24},
      {"exr", 8, 96},
  };
  // Streaming format and source depth names the failing case.
  for (const auto& c : cases) {
    EXPECT_EQ(AutoDepth(c.format, c.source), c.expected) << c.format << " " << c.source;
  }
}

}  // namespace
}  // namespace kelvaro::engine
