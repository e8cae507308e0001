// The console conversion as users see it: the real binary, its standard
// output line by line, and the PSD it leaves.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/image_oracle.h"
#include "engine/jpeg_fixtures.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The banner every non-quiet run prints first. Its last line is a single space, not an empty line,
// and the expected outputs below compare it byte for byte.
const std::string kBanner =
    "Vistrane JPG to PSD 2.9\n"
    "(c) Vistrane JPG to PSD\n"
    "https://www.vistrane.example\n"
    " \n";

class ConsoleOutputTest : public ::testing::Test {
 protected:
  // Each test starts with a 30x20 JPEG at in/photo.jpg. photo keeps the path that write returns,
  // so it can serve both as the -i argument and inside expected output lines.
  void SetUp() override { photo = dir.write("in/photo.jpg", support::makeJpegBytes(30, 20)); }

  // Every test runs the real binary through this helper, passing arguments and text for its
  // standard input; the tests check the status, out, err and timedOut fields of the result.
  support::ProgramResult kelvaro(std::vector<std::string> args, const std::string& input = "") {
    return support::runKelvaro(args, {}, input, 60);
  }

  // As a fixture member, a new TempDir is built for each test.
  support::TempDir dir{"console-out"};
  std::string photo;
};

TEST_F(ConsoleOutputTest, ASuccessfulRun) {
  // No -o is given, so the PSD is expected beside the input as in/photo.psd.
  const auto r = kelvaro({"-i", photo});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner +
                       "Preparing...\n"
                       "Importing...\n"
                       "Import complete, new files added: 1\n"
                       "Converting...\n"
                       "Conversion complete\n"
                       "Files converted: 1 of 1\n");
  // A successful run writes nothing to standard error.
  EXPECT_EQ(r.err, "");
  // Read back by an independent reader: the JPEG's size and its pixels.
  const std::string psd = dir.file("in/photo.psd");
  // The size is read by an independent reader, so 30 by 20 confirms that the PSD header carries
  // the JPEG's dimensions.
  const auto facts = support::identifyPicture(psd);
  EXPECT_EQ(facts.width, 30);
  EXPECT_EQ(facts.height, 20);
  EXPECT_EQ(support::readRgba(psd), support::decodeRgba(photo));
  const auto layout = support::readPsdLayout(psd);
  ASSERT_TRUE(layout.ok);
  // The JPEG has no alpha, yet the PSD has four channels; planes[3] must be fully opaque, 30 * 20
  // = 600 bytes each equal to 255.
  EXPECT_EQ(layout.channels, 4);
  EXPECT_EQ(layout.planes[3], std::vector<uint8_t>(30 * 20, 255));
}

TEST_F(ConsoleOutputTest, PathsWithSpacesQuotesAndNonAsciiCharacters) {
  // The folder name mixes spaces, double quotes and non-ASCII UTF-8 bytes, and the file name adds
  // single quotes and an upper-case .JPG extension. Each must survive argv and the file system
  // calls.
  const std::string folder = "sp ace \"q\" \xC3\xA4\xE6\x97\xA5/";
  const std::string input = dir.write(folder + "B\xC3\xBCro 'x'.JPG", support::makeJpegBytes(9, 7));
  const auto r = kelvaro({"-q", "-i", input});
  EXPECT_EQ(r.out, "");
  // The output keeps the input's base name byte for byte and swaps in a lower-case psd extension;
  // a width of 9 shows it holds this 9x7 picture.
  EXPECT_EQ(support::readPsdLayout(dir.file(folder + "B\xC3\xBCro 'x'.psd")).width, 9);
}

TEST_F(ConsoleOutputTest, AQuietSuccessPrintsNothing) {
  // The -o folder is created first, because the validation test shows that a missing one is
  // refused.
  fs::create_directory(dir.file("out"));
  const auto r = kelvaro({"-q", "-i", photo, "-o", dir.file("out")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::exists(dir.file("out/photo.psd")));
}

TEST_F(ConsoleOutputTest, ADebugRunEchoesTheSettingsAndEveryStepOfTheWorker) {
  // A photo in Adobe RGB at 300 dpi: the worker says both went into the PSD.
  const std::string adobeRgb = support::installedIccProfile("compatibleWithAdobeRGB1998.icc");
  // The worker line below reports the profile as 580 bytes, so a profile of any other size would
  // fail the comparison.
  ASSERT_EQ(adobeRgb.size(), 580u) << "icc-profiles-free is not installed";
  // In JFIF, density unit 1 means dots per inch, which is why the worker reports 300 x 300 dpi.
  const std::string at300 = support::withJfifDensity(support::makeJpegBytes(30, 20), 1, 300, 300);
  // This overwrites the fixture's photo at the same path, so photo still names the input used
  // below.
  dir.write("in/photo.jpg", support::withSegments(at300, support::iccChunks(adobeRgb)));
  fs::create_directory(dir.file("out"));
  const std::string out = dir.file("out");
  // Only the flags passed in args differ from the defaults here: horizontal flip, brightness 5,
  // the filename mask and the original timestamp.
  const std::string echo =
      "Input: " + photo + "\n" +
      "Output: " + out + "\n" +
      "Conversion: psd\n"
      "PSD BPP: 0\n"
      "Flip Horizontal: 1\n"
      "Flip Vertical: 0\n"
      "Brightness: 5\n"
      "Contrast: 0\n"
      "Gamma: 1.00\n"
      "Invert: 0\n"
      "Greyscale: 0\n"
      "Frame: NONE\n"
      "Watermark: NONE\n"
      "Filename Mask: %filename%_%n%.%ext%\n"
      "File Timestamp: ORIGINAL\n"
      "Keep Subfolders: 1\n"
      "Strip Location: 0\n"
      "Strip Metadata: 0\n"
      "When PSD Exists: REPLACE\n";
  // With the mask %filename%_%n%.%ext%, the first file's %n% becomes 00001, so photo.jpg is saved
  // as photo_00001.psd in the output folder.
  const std::string worker =
      "Processing: " + photo + "\n" +
      "File Format: JPEG/JFIF\n"
      "ICC Profile: 580 bytes (RGB)\n"
      "Resolution: 300 x 300 dpi\n"
      "Exif: none\n"
      "XMP: none\n"
      "IPTC: none\n"
      "[OK] Saving As: " + out + "/photo_00001.psd\n";
  const std::vector<std::string> args = {"-d",   "-i",
                                         photo,  "-o",
                                         out,    "--flip-horizontal",
                                         "--brightness=5", "--filename-mask=%filename%_%n%.%ext%",
                                         "--file-timestamp=original"};
  const auto r = kelvaro(args);
  // In a debug run the settings echo sits between Preparing and Importing, and the worker's lines
  // sit between Converting and Conversion complete.
  EXPECT_EQ(r.out, kBanner + "Preparing...\n" + echo +
                       "Importing...\n"
                       "Import complete, new files added: 1\n"
                       "Converting...\n" +
                       worker +
                       "Conversion complete\n"
                       "Files converted: 1 of 1\n");

  // With -q as well, the echo and the worker's lines still come, alone.
  std::vector<std::string> quietArgs = args;
  // Quiet drops the banner and the progress lines but not the debug output, which is why only the
  // echo and the worker lines remain.
  quietArgs.insert(quietArgs.begin(), "-q");
  EXPECT_EQ(kelvaro(quietArgs).out, echo + worker);
}

TEST_F(ConsoleOutputTest, ValidationErrorsThroughTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const std::string noExtension = dir.file("in/photo");
  // A height given alone is reported as an invalid width, and a width alone as an invalid height.
  // The conversion name is case-sensitive, and gamma fails below and above its range as well as
  // for NaN and infinity.
  const Case cases[] = {
      {{"-i", noExtension}, "Error: Invalid input file"},
      {{"-i", photo, "-o", "../x"}, "Error: Incorrect output folder"},
      {{"-i", photo, "-o", dir.file("absent")}, "Error: Invalid output folder"},
      {{"-i", photo, "-c", "PSD"}, "Error: Invalid conversion type"},
      {{"-i", photo, "--psd-bpp=24"}, "Error: Invalid psd-bpp value"},
      {{"-i", photo, "--height=100"}, "Error: Invalid width value"},
      {{"-i", photo, "--width=100"}, "Error: Invalid height value"},
      {{"-i", photo, "--brightness=101"}, "Error: Invalid brightness value"},
      {{"-i", photo, "--contrast=-101"}, "Error: Invalid contrast value"},
      {{"-i", photo, "--gamma=0.005"}, "Error: Invalid gamma value"},
      {{"-i", photo, "--gamma=10"}, "Error: Invalid gamma value"},
      {{"-i", photo, "--gamma=NaN"}, "Error: Invalid gamma value"},
      {{"-i", photo, "--gamma=+Infinity"}, "Error: Invalid gamma value"},
      {{"-i", photo, "--wm-text=hi", "--wm-font=Nonsense Font Qzx"},
       "Error: Invalid watermark font"},
      {{"-i", photo, "--wm-image=" + dir.file("absent.png")}, "Error: Invalid watermark image"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // -q goes first so that the error is the only line expected on standard output.
    args.insert(args.begin(), "-q");
    const auto r = kelvaro(args);
    EXPECT_EQ(r.status, 2) << c.line;  // refused before converting
    EXPECT_EQ(r.out, std::string(c.line) + "\n") << c.line;
  }
  // None of the refused runs may have produced a PSD.
  EXPECT_FALSE(fs::exists(dir.file("in/photo.psd")));
}

TEST_F(ConsoleOutputTest, PauseWaitsAfterAFailedValidationToo) {
  // -p asks for a key before exiting. The "x" fed to standard input answers it, so the run ends
  // instead of waiting.
  const auto r = kelvaro({"-q", "-p", "-i", dir.file("in/photo"), "-o", dir.path()}, "x");
  // The prompt follows the error even with -q.
  EXPECT_EQ(r.out, "Error: Invalid input file\nPress any key to exit.\n");
  EXPECT_FALSE(r.timedOut);
}

TEST_F(ConsoleOutputTest, AnUndecodableInputStopsTheConversion) {
  // These bytes are not a JPEG despite the .jpg name. Import still counts the file, and the run
  // stops at conversion.
  const std::string fake = dir.write("in/fake.jpg", "\x89PNG\r\n\x1a\n" + std::string(100, 'x'));
  const auto r = kelvaro({"-i", fake});
  EXPECT_EQ(r.out, kBanner +
                       "Preparing...\n"
                       "Importing...\n"
                       "Import complete, new files added: 1\n"
                       "Converting...\n"
                       "Conversion stopped\n");
  // Only photo.jpg from SetUp and fake.jpg should be here; a third entry would be output left
  // behind by the stopped conversion.
  const auto entries = std::distance(fs::directory_iterator(dir.file("in")), {});
  EXPECT_EQ(entries, 2) << "something was written beside photo.jpg and fake.jpg";
}

}  // namespace
