/*
 * Tests PrepareConversion, which runs its checks on the form, settings and file list in a fixed
 * order. On the first failure it returns a warning key, its text and a status line, and the
 * recent-folder list is left alone. When every check passes it fills the job, records the output
 * folder and may load a watermark font. OutputDepthSetting is tested as well, as the bit-depth
 * setting of each output format.
 */
#include "desktop/conversion_checks.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/formats.h"
#include "engine/jpeg_fixtures.h"
#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

// Status lines the cases expect: the file, folder and resize checks end with kStopped, and the
// watermark checks end with kPreparing.
constexpr char kStopped[] = "Conversion stopped";
constexpr char kPreparing[] = "Preparing...";

class ConversionChecksTest : public ::testing::Test {
 public:
  // Also called at the start of each table case, so every case starts again from default settings,
  // a fresh job and a newly written photo.
  void SetUp() override {
    engine::BuildRegistries();
    ApplyDefaults(settings, false);
    engine::ResetRunState(job, "/usr/bin/");
    // An 8x8 JPEG is enough for the input to exist and load.
    photo = dir.write("in/photo.jpg", support::makeJpegBytes(8, 8));
    outFolder = dir.path() + "out";
    std::filesystem::create_directories(outFolder);
    files = {engine::BatchFile{photo, "", ""}};
    // The space and the tab around the folder must be trimmed: the job later holds outFolder plus
    // a single '/'.
    form.outputFolderText = " " + outFolder + "\t";
    // Index 0 selects "psd", as the passing test shows.
    form.formatIndex = 0;
  }

  PreparedConversion prepare() {
    return PrepareConversion(form, settings, job, files, strings);
  }

  // Declared first, so the temporary folder exists before SetUp writes into it.
  support::TempDir dir{"checks"};
  std::string photo;
  std::string outFolder;
  ConvertForm form;
  Settings settings;
  engine::Job job;
  std::vector<engine::BatchFile> files;
  // Built once per fixture and shared by each prepare() call.
  text::StringTable strings = text::BuildStringTable();
};

// The cases are listed in the order in which PrepareConversion runs its checks.
TEST_F(ConversionChecksTest, EachCheckInItsOrderWithItsMessageAndStatus) {
  struct Case {
    const char* name;
    std::function<void(ConversionChecksTest&)> change;
    const char* key;
    std::string text;
    const char* status;
  };
  const std::string noInput = "No input file(s) found. Please, add valid file(s) and try again!";
  const std::vector<Case> cases = {
      {"empty list", [](auto& t) { t.files.clear(); }, "Empty input files", noInput, kStopped},
      {"empty output folder", [](auto& t) { t.form.outputFolderText = " "; },
       "Empty output folder",
       "The output folder's field is empty. Please, select existed output folder and try again!",
       kStopped},
      {"missing output folder", [](auto& t) { t.form.outputFolderText = t.dir.file("gone"); },
       "Invalid output folder",
       "The following output folder is invalid or doesn't exist:\r\n" + dir.file("gone/") +
           "\r\n\r\nPlease, correct the output path and try again!",
       kStopped},
      {"output folder is a file", [](auto& t) { t.form.outputFolderText = t.photo; },
       "Invalid output folder",
       "The following output folder is invalid or doesn't exist:\r\n" + photo +
           "/\r\n\r\nPlease, correct the output path and try again!",
       kStopped},
      {"resize width 0",
       [](auto& t) {
         t.settings.Transform.resize.doImageResize = 1;
         // With resizing on, the width check fires first even though the height is 0 as well.
         t.settings.Transform.resize.imageWidth = 0;
         t.settings.Transform.resize.imageHeight = 0;
       },
       "Invalid width", "Invalid resize width value!", kStopped},
      {"resize height 0",
       [](auto& t) {
         t.settings.Transform.resize.doImageResize = 1;
         t.settings.Transform.resize.imageWidth = 640;
         t.settings.Transform.resize.imageHeight = 0;
       },
       "Invalid height", "Invalid resize height value!", kStopped},
      {"unknown watermark font",
       [](auto& t) {
         t.settings.Watermark.doWatermark = WatermarkType::Text;
         // A face name that no font installed will match, so the font cannot be loaded.
         t.settings.Watermark.font = "No Such Face Anywhere";
       },
       "Invalid watermark font",
       "Unable to load selected font for a watermark: No Such Face Anywhere", kPreparing},
      {"empty watermark image",
       [](auto& t) {
         t.settings.Watermark.doWatermark = WatermarkType::Image;
         t.settings.Watermark.image = "";
       },
       "Empty watermark image", "Selected watermark image is invalid/empty!", kPreparing},
      {"missing watermark image",
       [](auto& t) {
         t.settings.Watermark.doWatermark = WatermarkType::Image;
         t.settings.Watermark.image = t.dir.file("stamp.png");
       },
       "Invalid watermark image",
       "Unable to load selected file as a watermark image: " + dir.file("stamp.png"),
       kPreparing},
      {"empty watermark image file",
       [](auto& t) {
         t.settings.Watermark.doWatermark = WatermarkType::Image;
         // write creates the file with no bytes and returns its path, so the file exists but
         // cannot load as an image.
         t.settings.Watermark.image = t.dir.write("stamp0.png", "");
       },
       "Invalid watermark image",
       "Unable to load selected file as a watermark image: " + dir.file("stamp0.png"),
       kPreparing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Seeded so that each case can confirm a failed check leaves the list exactly as it was.
    settings.File.recentOutFolders = "/earlier/";
    c.change(*this);
    const PreparedConversion prepared = prepare();
    ASSERT_TRUE(prepared.warning.has_value());
    EXPECT_EQ(prepared.warning->key, c.key);
    EXPECT_EQ(prepared.warning->text, c.text);
    EXPECT_EQ(prepared.status, c.status);
    // A failure must report that the recent folders did not change.
    EXPECT_FALSE(prepared.recentFoldersChanged);
    EXPECT_EQ(settings.File.recentOutFolders, "/earlier/") << "a failed check records no folder";
  }
}

// Every check fails here except the one for the first file; once files are restored, the next
// check in order reports its failure.
TEST_F(ConversionChecksTest, TheFirstFailingCheckWins) {
  files.clear();
  form.outputFolderText.clear();
  settings.Transform.resize.doImageResize = 1;
  EXPECT_EQ(prepare().warning->key, "Empty input files");
  files = {engine::BatchFile{photo, "", ""}};
  EXPECT_EQ(prepare().warning->key, "Empty output folder");
}

TEST_F(ConversionChecksTest, PassedChecksFillTheJobAndRecordTheFolder) {
  // A PSD depth of 24 is copied to outputBpp with autoBpp 0; below, a depth of 0 gives outputBpp 0
  // and autoBpp 1.
  settings.Output.psdBpp = 24;
  settings.File.recentOutFolders = "/earlier/";
  const PreparedConversion prepared = prepare();
  EXPECT_FALSE(prepared.warning.has_value());
  EXPECT_EQ(prepared.status, "Converting...");
  EXPECT_EQ(prepared.font, nullptr);
  EXPECT_EQ(job.inputFile, photo);
  EXPECT_EQ(job.outputFolder, outFolder + "/");
  EXPECT_EQ(job.outputFormat, "psd");
  EXPECT_EQ(job.outputBpp, 24);
  EXPECT_EQ(job.autoBpp, 0);
  EXPECT_TRUE(prepared.recentFoldersChanged);
  // The new folder goes to the front of the list, with a tab between entries.
  EXPECT_EQ(settings.File.recentOutFolders, outFolder + "/\t/earlier/");

  settings.Output.psdBpp = 0;
  prepare();
  EXPECT_EQ(job.outputBpp, 0);
  EXPECT_EQ(job.autoBpp, 1);
  // Preparing again with the same folder leaves the list unchanged: the folder stays first and is
  // not added twice.
  EXPECT_EQ(settings.File.recentOutFolders, outFolder + "/\t/earlier/") << "moved to the front";
}

TEST_F(ConversionChecksTest, ATextWatermarkLoadsItsFont) {
  settings.Watermark.doWatermark = WatermarkType::Text;
  settings.Watermark.font = "Arial";
  settings.Watermark.fontSize = 20;
  // BoldItalic must set both bold and italic, and the Underline effect sets underline alone,
  // without strikeOut.
  settings.Watermark.fontStyle = FontStyle::BoldItalic;
  settings.Watermark.fontEffect = FontEffect::Underline;
  const PreparedConversion prepared = prepare();
  ASSERT_FALSE(prepared.warning.has_value());
  ASSERT_NE(prepared.font, nullptr);
  EXPECT_EQ(prepared.font->face, "Arial");
  EXPECT_EQ(prepared.font->points, 20);
  EXPECT_TRUE(prepared.font->bold && prepared.font->italic && prepared.font->underline);
  EXPECT_FALSE(prepared.font->strikeOut);
}

TEST_F(ConversionChecksTest, DepthSettingsOfTheKnownFormats) {
  Settings chosen;
  // A default-constructed Settings with only two depths set, so "png" reads its default of 0.
  chosen.Output.psdBpp = 32;
  chosen.Output.tiffBpp = 16;
  EXPECT_EQ(OutputDepthSetting(chosen, "psd"), 32);
  EXPECT_EQ(OutputDepthSetting(chosen, "tiff"), 16);
  EXPECT_EQ(OutputDepthSetting(chosen, "png"), 0);
  // Formats without a depth: an input format, and a name that is no format.
  EXPECT_EQ(OutputDepthSetting(chosen, "raw"), std::nullopt);
  EXPECT_EQ(OutputDepthSetting(chosen, ""), std::nullopt);
  // Every output format in this list must have a depth setting, even if it is 0.
  for (const char* format : {"bmp", "dds", "exr", "gif", "hdr", "ico", "j2k", "jng", "jp2", "jpg",
                             "jxr", "pbm", "pcx", "pfm", "pgm", "png", "ppm", "psd", "tga", "tiff",
                             "wbmp", "webp", "xpm"}) {
    EXPECT_TRUE(OutputDepthSetting(chosen, format).has_value()) << format;
  }

  // A format without a depth setting leaves the job's depth as it was.
  job.outputBpp = 8;
  // ResetRunState in SetUp left the format empty.
  EXPECT_EQ(job.outputFormat, "");
  // Index -1 selects no format, yet every check still passes; the depth of 8 and autoBpp 0 stay as
  // they were.
  form.formatIndex = -1;
  ASSERT_FALSE(prepare().warning.has_value());
  EXPECT_EQ(job.outputBpp, 8);
  EXPECT_EQ(job.autoBpp, 0);
}

}  // namespace
}  // namespace kelvaro::desktop
