/*
 * Runs RunConsoleConversion in-process and checks what it leaves: ConsoleRecords are set up the
 * way the option parser leaves them for "-i input", and a RecordingConsole collects every printed
 * line for exact comparison. The fixture's SetUp prepares the engine, resets the run state,
 * applies default settings and loads the string table before any run, and each test then edits the
 * records. The tests cover the banner and step lines, the one-line validation errors, the DEBUG
 * echo of settings, and where relative output folders resolve. Tests without the fixture check the
 * small rules directly: PathExtension, ResolveOutputFolder, IsValidConversion and the font style
 * and effect flags.
 */
#include "cli/console_run.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "engine/formats.h"
#include "engine/input_files.h"
#include "engine/jpeg_fixtures.h"
#include "engine/psd_writer.h"
#include "settings/font_flags.h"
#include "support/temp_dir.h"

namespace kelvaro::cli {
namespace {

namespace fs = std::filesystem;

// The records as the option parser leaves them for a run of "-i input".
class ConsoleRunTest : public ::testing::Test {
 protected:
  // The engine setup runs before the run state is reset with dir's program/ folder, which is
  // created a few steps later; the settings start from ApplyDefaults, so each test changes only
  // what it needs.
  void SetUp() override {
    engine::InitPsdWriter();
    engine::BuildRegistries();
    engine::ResetRunState(records.job, dir.path() + "program/");
    ApplyDefaults(records.settings, true);
    records.strings = text::BuildStringTable();
    records.job.consoleMode = 1;
    fs::create_directory(dir.file("program"));
    photo = dir.write("photo.jpg", support::makeJpegBytes(12, 10));
    // Despite its name, inputBaseFolder holds the single input file's path, as it does for "-i
    // input".
    records.job.inputBaseFolder = photo;
  }

  // The title passed here becomes the first banner line; the lines come from the fixture's
  // console, which collects output across runs in the same test.
  std::vector<std::string> run(bool quiet) {
    RunConsoleConversion(quiet, "Vistrane JPG to PSD 2.9", records, console);
    return console.lines();
  }

  support::TempDir dir{"console"};
  ConsoleRecords records;
  platform::RecordingConsole console;
  std::string photo;
};

TEST_F(ConsoleRunTest, ASuccessfulRunPrintsBannerStepsAndCount) {
  EXPECT_EQ(run(false), (std::vector<std::string>{
                            "Vistrane JPG to PSD 2.9",
                            "(c) Vistrane JPG to PSD",
                            "https://www.vistrane.example",
                            " ",
                            "Preparing...",
                            "Importing...",
                            "Import complete, new files added: 1",
                            "Converting...",
                            "Conversion complete",
                            "Files converted: 1 of 1",
                        }));
  // No output folder is set, so the PSD lands next to photo.jpg.
  EXPECT_TRUE(fs::exists(dir.file("photo.psd"))) << "the output goes beside the input";
}

TEST_F(ConsoleRunTest, EachValidationFailurePrintsItsOneLineEvenWhenQuiet) {
  // A zero-byte .jpg and a folder named folder.jpg both have an accepted extension, yet each must
  // still fail as an input.
  const std::string empty = dir.write("empty.jpg", "");
  fs::create_directory(dir.file("folder.jpg"));
  struct Case {
    const char* error;
    std::function<void(ConsoleRecords&)> change;
  };
  // The first cases cover inputs with no extension, with only ".jpg" as the name, with a dot in
  // the folder but not the file name, missing, empty and a folder. "PSD" fails because the
  // conversion name must be exactly "psd".
  const Case cases[] = {
      {"Invalid input file", [&](ConsoleRecords& r) { r.job.inputBaseFolder = dir.file("photo"); }},
      {"Invalid input file", [&](ConsoleRecords& r) { r.job.inputBaseFolder = dir.file(".jpg"); }},
      {"Invalid input file",
       [&](ConsoleRecords& r) { r.job.inputBaseFolder = dir.file("a.b/photo"); }},
      {"Invalid input file",
       [&](ConsoleRecords& r) { r.job.inputBaseFolder = dir.file("missing.jpg"); }},
      {"Invalid input file", [&](ConsoleRecords& r) { r.job.inputBaseFolder = empty; }},
      {"Invalid input file",
       [&](ConsoleRecords& r) { r.job.inputBaseFolder = dir.file("folder.jpg"); }},
      {"Incorrect output folder", [](ConsoleRecords& r) { r.job.outputFolder = "../x"; }},
      {"Invalid output folder",
       [&](ConsoleRecords& r) { r.job.outputFolder = dir.file("absent"); }},
      // Relative to the working folder, where there is no such folder.
      {"Invalid output folder",
       [](ConsoleRecords& r) { r.job.outputFolder = "./no such folder here"; }},
      {"Invalid conversion type", [](ConsoleRecords& r) { r.job.outputFormat = "PSD"; }},
      {"Invalid psd-bpp value", [](ConsoleRecords& r) { r.settings.Output.psdBpp = 24; }},
      {"Invalid width value",
       [](ConsoleRecords& r) {
         // Size values are checked only when resizing is on. Setting only the height leaves the
         // width at its default, and the error names the width.
         r.settings.Transform.resize.doImageResize = 1;
         r.settings.Transform.resize.imageHeight = 100;
       }},
      {"Invalid height value",
       [](ConsoleRecords& r) {
         r.settings.Transform.resize.doImageResize = 1;
         r.settings.Transform.resize.imageWidth = 100;
       }},
      {"Invalid brightness value",
       [](ConsoleRecords& r) {
         // Brightness and contrast are checked only with correction on; 101 and -101 sit just
         // outside the -100 to 100 range that the edge test accepts.
         r.settings.Adjustment.correction.doImageColorCorrection = 1;
         r.settings.Adjustment.correction.imageBrightness = 101;
       }},
      {"Invalid contrast value",
       [](ConsoleRecords& r) {
         r.settings.Adjustment.correction.doImageColorCorrection = 1;
         r.settings.Adjustment.correction.imageContrast = -101;
       }},
      {"Invalid gamma value",
       [](ConsoleRecords& r) {
         // Gamma 0.01 and 9.99 pass in the edge test while 0.005 and 10 fail here; NaN fails too,
         // so the check cannot just rule out values outside the range.
         r.settings.Adjustment.correction.doImageColorCorrection = 1;
         r.settings.Adjustment.correction.imageGamma = 0.005f;
       }},
      {"Invalid gamma value",
       [](ConsoleRecords& r) {
         r.settings.Adjustment.correction.doImageColorCorrection = 1;
         r.settings.Adjustment.correction.imageGamma = 10.0f;
       }},
      {"Invalid gamma value",
       [](ConsoleRecords& r) {
         r.settings.Adjustment.correction.doImageColorCorrection = 1;
         r.settings.Adjustment.correction.imageGamma = std::nanf("");
       }},
      {"Invalid watermark font",
       [](ConsoleRecords& r) {
         // A text watermark is checked for its font, and a name no installed font matches is
         // refused.
         r.settings.Watermark.doWatermark = WatermarkType::Text;
         r.settings.Watermark.font = "Nonsense Font Qzx";
       }},
      {"Invalid watermark image",
       [&](ConsoleRecords& r) {
         r.settings.Watermark.doWatermark = WatermarkType::Image;
         r.settings.Watermark.image = dir.file("missing.png");
       }},
      {"Invalid watermark image",
       [&](ConsoleRecords& r) {
         // An empty image file is refused in the same way as a missing one.
         r.settings.Watermark.doWatermark = WatermarkType::Image;
         r.settings.Watermark.image = empty;
       }},
  };
  // Each case starts from this copy, so one case's change cannot leak into the next.
  const ConsoleRecords start = records;
  for (const Case& c : cases) {
    records = start;
    c.change(records);
    SCOPED_TRACE(c.error);
    // A new console per case keeps earlier cases' lines out of the comparison.
    platform::RecordingConsole fresh;
    // Quiet is on, yet the error line is still printed, and nothing else is.
    RunConsoleConversion(true, "title", records, fresh);
    EXPECT_EQ(fresh.lines(), std::vector<std::string>{"Error: " + std::string(c.error)});
  }
  // No refused case may have written the PSD.
  EXPECT_FALSE(fs::exists(dir.file("photo.psd")));
}

TEST_F(ConsoleRunTest, ValuesAtTheEdgesOfTheirRangesPass) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
  };
  const Case cases[] = {
      {"gamma 0.01", [](Settings& s) { s.Adjustment.correction.imageGamma = 0.01f; }},
      {"gamma 9.99", [](Settings& s) { s.Adjustment.correction.imageGamma = 9.99f; }},
      {"brightness -100", [](Settings& s) { s.Adjustment.correction.imageBrightness = -100; }},
      {"contrast 100", [](Settings& s) { s.Adjustment.correction.imageContrast = 100; }},
  };
  const ConsoleRecords start = records;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    records = start;
    // Correction is switched on so that the range checks actually apply to each edge value.
    records.settings.Adjustment.correction.doImageColorCorrection = 1;
    c.change(records.settings);
    platform::RecordingConsole fresh;
    RunConsoleConversion(true, "title", records, fresh);
    EXPECT_EQ(fresh.lines(), std::vector<std::string>{}) << "a quiet success prints nothing";
  }
  records = start;
  // A bpp of 32 passes validation, is copied into job.outputBpp, and leaves autoBpp at 0, whereas
  // 24 is refused earlier.
  records.settings.Output.psdBpp = 32;
  RunConsoleConversion(true, "title", records, console);
  EXPECT_EQ(console.lines(), std::vector<std::string>{});
  EXPECT_EQ(records.job.outputBpp, 32);
  EXPECT_EQ(records.job.autoBpp, 0);
}

// A .txt input and a .png input are both refused at import rather than at validation.
TEST_F(ConsoleRunTest, ARefusedImportStopsWithTheEmptyInputLines) {
  const std::string listed = dir.write("photo.txt", "a list");
  const std::string png = dir.write("photo.png", "\x89PNG\r\n\x1a\n");
  for (const std::string& input : {listed, png}) {
    SCOPED_TRACE(input);
    // Both lines about no input are printed even when quiet; a non-quiet run adds the banner and
    // steps in front of them, reporting 0 files added.
    for (bool quiet : {false, true}) {
      ConsoleRecords fresh = records;
      fresh.job.inputBaseFolder = input;
      platform::RecordingConsole out;
      RunConsoleConversion(quiet, "title", fresh, out);
      std::vector<std::string> expected = {
          "Conversion stopped",
          "No input file(s) found. Please, add valid file(s) and try again!"};
      if (!quiet) {
        // The title argument replaces the first banner line, while the other three banner lines
        // stay fixed.
        expected.insert(expected.begin(), {"title", "(c) Vistrane JPG to PSD",
                                           "https://www.vistrane.example", " ", "Preparing...",
                                           "Importing...", "Import complete, new files added: 0"});
      }
      EXPECT_EQ(out.lines(), expected);
    }
  }
}

TEST_F(ConsoleRunTest, AFileThatFailsToConvertReportsTheStopEvenWhenQuiet) {
  // Text under a .jpg name passes validation and import, then fails while converting.
  records.job.inputBaseFolder = dir.write("broken.jpg", "not a jpeg at all");
  // A quiet run prints only the stop line.
  EXPECT_EQ(run(true), std::vector<std::string>{"Conversion stopped"});
}

TEST_F(ConsoleRunTest, DebugEchoesEverySettingBetweenPreparingAndImporting) {
  // The DEBUG log level is what turns on the settings echo.
  records.job.logLevel = "DEBUG";
  records.job.outputFolder = dir.path();
  Settings& s = records.settings;
  s.Transform.rotation.doImageRotation = 1;
  s.Transform.rotation.imageRotation = 90;
  s.Transform.resize.doImageResize = 1;
  s.Transform.resize.imageWidth = 50;
  s.Transform.resize.imageHeight = 40;
  // Only the height is switched to percent, so the width keeps its default unit and echoes as "50
  // PIXELS" beside "40 PERCENT".
  s.Transform.resize.imageHeightUnit = SizeUnit::Percent;
  s.Adjustment.correction.doImageColorCorrection = 1;
  // Gamma is echoed with two decimals, and the float nearest 1.255 lies just below it, so it shows
  // as 1.25.
  s.Adjustment.correction.imageGamma = 1.255f;
  s.Adjustment.threshold.doImageThreshold = 1;
  s.Adjustment.threshold.imageThreshold = 99;
  s.Adjustment.dither.doImageDither = 1;
  // Outside the table: nothing after the label.
  s.Adjustment.dither.imageDitherAlgorithm = static_cast<DitherAlgorithm>(9);
  // Only the left frame side is set; the other sides, their colours and the opacity echo their
  // defaults.
  s.Frame.doFrame = FrameType::Solid;
  s.Frame.solidLeft = 3;
  // Only the style is set, so the other text watermark lines show the defaults, including its text
  // and the Arial font.
  s.Watermark.doWatermark = WatermarkType::Text;
  s.Watermark.fontStyle = FontStyle::BoldItalic;
  // A custom timestamp adds a line for its value after "File Timestamp: CUSTOM".
  s.Advanced.fileTimestamp = FileTimestamp::Custom;
  s.Advanced.customTimestamp = 1234567;
  const auto lines = run(false);
  const std::vector<std::string> echo = {
      "Input: " + photo,
      "Output: " + dir.path(),
      "Conversion: psd",
      "PSD BPP: 0",
      "Image Rotation Type: SIMPLE",
      "Image Rotation: 90",
      "Image Rotation Back Color: 000000",
      "Width: 50 PIXELS",
      "Height: 40 PERCENT",
      "Keep Aspect Ratio: 0",
      "Image Resize Type: ALLIMAGES",
      "Image Resize Algorithm: BICUBIC",
      "Flip Horizontal: 0",
      "Flip Vertical: 0",
      "Brightness: 0",
      "Contrast: 0",
      "Gamma: 1.25",
      "Invert: 0",
      "Greyscale: 0",
      "Image Threshold: 99",
      "Image Dithering Algorithm: ",
      "Frame: SOLID",
      "Frame left: 3",
      "Frame right: 0",
      "Frame top: 0",
      "Frame bottom: 0",
      "Frame left color: 000000",
      "Frame right color: 000000",
      "Frame top color: 000000",
      "Frame bottom color: 000000",
      "Frame opacity: 255",
      "Watermark: TEXT",
      "Watermark text: \xC2\xA9 Vistrane JPG to PSD",
      "Watermark font: Arial",
      "Watermark font size: 14",
      "Watermark font leading: 0",
      "Watermark font color: FFFFFF",
      "Watermark font style: BOLDITALIC",
      "Watermark font effect: NONE",
      "Watermark text antialiasing: 0",
      "Watermark text alignment: LEFT",
      "Watermark text padding: 0",
      "Watermark text opacity: 255",
      "Watermark background color: 000000",
      "Watermark background opacity: 1",
      "Watermark boundary: IMAGE",
      "Watermark position: BOTTOMRIGHT",
      "Watermark offset (x/y): 10/10",
      "Watermark rotation: 0",
      "Watermark size/mode: FIXED",
      "Filename Mask: %filename%.%ext%",
      "File Timestamp: CUSTOM",
      "Custom Timestamp: 1234567",
      "Keep Subfolders: 1",
      "Strip Location: 0",
      "Strip Metadata: 0",
      "When PSD Exists: REPLACE",
  };
  ASSERT_GE(lines.size(), 5 + echo.size() + 1);
  EXPECT_EQ(lines[4], "Preparing...");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.begin() + 5 + long(echo.size())),
            echo);
  EXPECT_EQ(lines[5 + echo.size()], "Importing...");
}

TEST_F(ConsoleRunTest, DebugEchoesTheImageWatermarkBeforeTestingItsFile) {
  records.job.logLevel = "DEBUG";
  WatermarkSettings& w = records.settings.Watermark;
  w.doWatermark = WatermarkType::Image;
  w.image = dir.file("stamp.png");  // missing: the echo still comes first
  w.imageGreyscale = 1;
  w.imageOpacity = 128;
  w.imageBoundary = Boundary::Frame;
  w.imagePosition = Position::MiddleCenter;
  w.imageXOffset = -3;
  w.imageYOffset = 7;
  w.imageRotation = 45;
  // The run is quiet, but the DEBUG echo still prints. The image watermark's lines come before the
  // check of its missing file, so the error closes the output.
  const auto lines = run(true);
  const std::vector<std::string> tail = {
      "Watermark: IMAGE",
      "Watermark image: " + dir.file("stamp.png"),
      "Watermark greyscale: 1",
      "Watermark opacity: 128",
      "Watermark boundary: FRAME",
      "Watermark position: MIDDLECENTER",
      "Watermark offset (x/y): -3/7",
      "Watermark rotation: 45",
      "Watermark size/mode: FIXED",
      "Error: Invalid watermark image",
  };
  ASSERT_GE(lines.size(), tail.size());
  // Compared from the end, because quiet drops the banner and the earlier echo lines are not under
  // test here.
  EXPECT_EQ(std::vector<std::string>(lines.end() - long(tail.size()), lines.end()), tail);
}

// Changes the working folder for one test and back.
class WorkingFolder {
 public:
  // The current folder is saved before it changes, and the destructor restores it, so later tests
  // do not run inside this test's folder.
  explicit WorkingFolder(const std::string& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// An installed program lives in /usr/bin: relative folders, and the empty
// folder of a bare input name, are the working folder's, as for every
// command. They used to be the program's folder's.
TEST_F(ConsoleRunTest, RelativeOutputFoldersAreFoundInTheWorkingFolderNotTheProgramOne) {
  // program/out exists, so reading "out" against the program folder would succeed silently; the
  // test checks that it stays empty.
  fs::create_directories(dir.file("program/out"));  // the one a program-folder reading would pick
  fs::create_directories(dir.file("abs"));
  fs::create_directories(dir.file("work/out/deeper"));
  fs::copy_file(photo, dir.file("work/photo.jpg"));
  // The program folder is set apart from the working folder so that the two readings of a relative
  // path end in different places.
  records.job.programFolder = dir.file("program/");
  // The working folder stays changed until this object goes out of scope at the end of the test.
  const WorkingFolder here(dir.file("work"));
  struct Case {
    const char* input;
    std::string outputFolder;
    std::string expected;
  };
  const Case cases[] = {
      // A bare name has no folder part, and an empty folder is relative too.
      {"photo.jpg", "", dir.file("work/photo.psd")},
      {"photo.jpg", "out", dir.file("work/out/photo.psd")},
      {"photo.jpg", "./out/", dir.file("work/out/photo.psd")},
      {"photo.jpg", "out/deeper", dir.file("work/out/deeper/photo.psd")},
      {"./photo.jpg", "", dir.file("work/photo.psd")},
      {"photo.jpg", dir.file("abs"), dir.file("abs/photo.psd")},
  };
  const ConsoleRecords start = records;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    records = start;
    records.job.inputBaseFolder = c.input;
    records.job.outputFolder = c.outputFolder;
    platform::RecordingConsole quietConsole;
    RunConsoleConversion(true, "title", records, quietConsole);
    EXPECT_EQ(quietConsole.lines(), std::vector<std::string>{});
    // outputFile receives the full resolved path, not the relative folder the case passed in.
    EXPECT_EQ(records.job.outputFile, c.expected);
    EXPECT_TRUE(fs::exists(c.expected));
    // Several cases expect the same path, and the default is to replace an existing PSD. Removing
    // it means each exists check proves that this case wrote the file.
    fs::remove(c.expected);
  }
  EXPECT_TRUE(fs::is_empty(dir.file("program/out")));
  EXPECT_FALSE(fs::exists(dir.file("program/photo.psd")));
}

// The extension is the text after the last dot of the final name, with its case kept. A leading or
// trailing dot, a dot only in a folder, a backslash counted as a separator, or a space gives "",
// and only "gz" is taken from x.tar.gz.
TEST(ConsoleRunRules, PathExtension) {
  struct Case {
    const char* path;
    const char* extension;
  };
  for (const Case c : {Case{"/pics/photo.jpg", "jpg"}, Case{"photo.JPEG", "JPEG"},
                       Case{"/pics/photo", ""}, Case{"/pics/photo.", ""}, Case{".jpg", ""},
                       Case{"/pics/.jpg", ""}, Case{"a\\.jpg", ""}, Case{"/a.b/photo", ""},
                       Case{"/a.b\\photo", ""}, Case{"photo.j pg", ""}, Case{"x.tar.gz", "gz"}}) {
    EXPECT_EQ(PathExtension(c.path), c.extension) << c.path;
  }
}

// An absolute folder is kept and gets a trailing slash. A relative one, including "", "./" and a
// leading "./", is joined to the working folder given as the second argument.
TEST(ConsoleRunRules, RelativeOutputFoldersBelongToTheWorkingFolder) {
  struct Case {
    const char* folder;
    const char* resolved;
  };
  for (const Case c : {Case{"/abs/out", "/abs/out/"}, Case{"/abs/out/", "/abs/out/"},
                       Case{"out", "/home/u/out/"}, Case{"./out", "/home/u/out/"},
                       Case{"", "/home/u/"}, Case{"a/b/", "/home/u/a/b/"},
                       Case{"./", "/home/u/"}}) {
    EXPECT_EQ(ResolveOutputFolder(c.folder, "/home/u/"), c.resolved) << c.folder;
  }
}

// IsValidConversion accepts only "psd" exactly, with no case folding or trimming. Style codes 0 to
// 3 map to bold and italic, and codes outside them, such as 4 and -1, set neither. Effect 1 is
// underline and 2 is strike-out, but 3 sets neither, so the codes are not bit flags.
TEST(ConsoleRunRules, FontFlagsAndConversionTypes) {
  EXPECT_TRUE(IsValidConversion("psd"));
  for (const char* other : {"PSD", "Psd", "jpg", "", "psd "}) EXPECT_FALSE(IsValidConversion(other));
  struct Style {
    int code;
    bool bold;
    bool italic;
  };
  for (const Style c : {Style{0, false, false}, Style{1, true, false}, Style{2, false, true},
                        Style{3, true, true}, Style{4, false, false}, Style{-1, false, false}}) {
    const StyleFlags flags = FontStyleFlags(static_cast<FontStyle>(c.code));
    EXPECT_EQ(flags.bold, c.bold) << c.code;
    EXPECT_EQ(flags.italic, c.italic) << c.code;
  }
  struct Effect {
    int code;
    bool underline;
    bool strikeOut;
  };
  for (const Effect c : {Effect{0, false, false}, Effect{1, true, false}, Effect{2, false, true},
                         Effect{3, false, false}}) {
    const EffectFlags flags = FontEffectFlags(static_cast<FontEffect>(c.code));
    EXPECT_EQ(flags.underline, c.underline) << c.code;
    EXPECT_EQ(flags.strikeOut, c.strikeOut) << c.code;
  }
}

}  // namespace
}  // namespace kelvaro::cli
