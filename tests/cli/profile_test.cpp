/*
 * Tests that LoadProfile reads option keys from the first [CLI] section of a profile file and
 * applies them to Settings as ReadParameters would, skipping control options. Each case writes its
 * profile into a temporary folder, loads it into fresh console defaults and checks the resulting
 * fields. Paths that cannot be read must return false with the settings untouched, while pipes and
 * FIFOs are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/command_line.h"
#include "cli/profile.h"
#include "settings/field_values.h"
#include "support/temp_dir.h"

namespace kelvaro::cli {
namespace {

Settings consoleDefaults() {
  Settings s;
  ApplyDefaults(s, true);
  return s;
}

TEST(LoadProfile, AppliesTheKeysOfTheCliSection) {
  struct Case {
    const char* name;
    std::string content;
    std::function<void(const Settings&)> check;
  };
  // Captured by reference in the cases that compare against the defaults rather than against a
  // literal.
  const Settings defaults = consoleDefaults();
  const Case cases[] = {
      {"keys in any case, values trimmed by the reader",
       "[CLI]\n--WIDTH=640\n--Height = 480 \n  --resize-algorithm=lanczos\n",
       [](const Settings& s) {
         EXPECT_EQ(s.Transform.resize.imageWidth, 640);
         EXPECT_EQ(s.Transform.resize.imageHeight, 480);
         // Setting a width turns the resize switch on as well, as on the command line.
         EXPECT_EQ(s.Transform.resize.doImageResize, 1);
         EXPECT_EQ(s.Transform.resize.imageResizeAlgorithm, ResizeAlgorithm::Lanczos);
       }},
      {"keys without their dashes are no options", "[CLI]\nwidth=640\n",
       [&](const Settings& s) {
         EXPECT_EQ(s.Transform.resize.imageWidth, 0);
         EXPECT_EQ(s.Transform.resize.doImageResize, defaults.Transform.resize.doImageResize);
       }},
      {"quotes stay in a text but leave the filename mask",
       "[CLI]\n--wm-text=\"Sample text\"\n--filename-mask=\"\"%filename%_x\"\n",
       [](const Settings& s) {
         // The quotes around a watermark text survive, while the filename mask loses every quote
         // at both ends: ""%filename%_x" becomes %filename%_x.
         EXPECT_EQ(s.Watermark.text, "\"Sample text\"");
         EXPECT_EQ(s.Watermark.doWatermark, WatermarkType::Text);
         EXPECT_EQ(s.Advanced.filenameMask, "%filename%_x");
       }},
      {"a flag acts whatever its value", "[CLI]\n--flip-horizontal=0\n--no-subfolders=1\n",
       [](const Settings& s) {
         EXPECT_EQ(s.Transform.flip.doImageFlipHorizontal, 1);
         // --no-subfolders sets Keep Subfolders to 0 even with the value 1.
         EXPECT_EQ(s.Advanced.keepSubfolders, 0);
       }},
      {"an empty value converts to 0 and still sets the switch",
       "[CLI]\n--brightness=\n--dither=\n--fr-solid-left\n",
       [](const Settings& s) {
         EXPECT_EQ(s.Adjustment.correction.imageBrightness, 0);
         EXPECT_EQ(s.Adjustment.correction.doImageColorCorrection, 1);
         EXPECT_EQ(s.Adjustment.dither.doImageDither, 1);
         // --fr-solid-left has no "=" at all and still turns the solid frame on.
         EXPECT_EQ(s.Frame.doFrame, FrameType::Solid);
       }},
      {"numbers and decimals convert as on the command line",
       "[CLI]\n--gamma=+Infinity\n--fr-solid-opacity=$80\n--wm-text-x-offset=-3px\n",
       [](const Settings& s) {
         EXPECT_TRUE(std::isinf(s.Adjustment.correction.imageGamma));
         // $80 is hexadecimal, 8 × 16 = 128; in -3px the number ends at the "p", giving -3.
         EXPECT_EQ(s.Frame.solidOpacity, 128);
         EXPECT_EQ(s.Watermark.textXOffset, -3);
       }},
      {"control options are not read from a profile",
       "[CLI]\n--quiet\n--input=photo.jpg\n--profile=other.ini\n--width=1\n",
       [](const Settings& s) { EXPECT_EQ(s.Transform.resize.imageWidth, 1); }},
      {"the last of a repeated key wins", "[CLI]\n--width=1\n--width=2\n",
       [](const Settings& s) { EXPECT_EQ(s.Transform.resize.imageWidth, 2); }},
      {"only the first CLI section counts, in any case, other sections not at all",
       "--width=9\n[Transform]\n--width=8\n[cli]\n--width=7\n[CLI]\n--width=6\n",
       [](const Settings& s) { EXPECT_EQ(s.Transform.resize.imageWidth, 7); }},
      {"no CLI section changes nothing", "[Other]\n--width=5\n",
       [&](const Settings& s) {
         // Without a [CLI] section no key applies, so the width keeps its default.
         EXPECT_EQ(s.Transform.resize.imageWidth, defaults.Transform.resize.imageWidth);
       }},
      {"an ISO-8859-1 file reaches the settings as UTF-8", "[CLI]\n--wm-text=\xA9 me\n",
       [](const Settings& s) { EXPECT_EQ(s.Watermark.text, "\xC2\xA9 me"); }},
  };
  // One folder for all cases; each case overwrites p.ini before loading it.
  support::TempDir dir("profile");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = consoleDefaults();
    EXPECT_TRUE(LoadProfile(dir.write("p.ini", c.content), s));
    c.check(s);
  }
}

// A profile key does what the same option does on the command line, so no
// option of the field table is missing from profiles or converted apart.
TEST(LoadProfile, EverySettingsOptionActsAsOnTheCommandLine) {
  support::TempDir dir("profile");
  const Settings defaults = consoleDefaults();  // one clock reading for both sides
  for (const SettingField& row : SettingFields()) {
    if (!row.option) continue;
    SCOPED_TRACE(row.option);
    std::string value;
    switch (row.value) {
      case OptionValue::Integer: value = "-7"; break;
      case OptionValue::Decimal: value = "0.5"; break;
      // The last keyword of the row's table, lower-cased as a user would type it.
      case OptionValue::Keyword: value = text::AsciiLower(KeywordsOf(row.keywords).back().text); break;
      // One parameter with a space in it, so neither side has to join quoted pieces.
      case OptionValue::Text: value = "two words"; break;
      case OptionValue::Flag:
      case OptionValue::None: value = "0"; break;
    }
    // The same text serves as the profile line and as the single command-line parameter.
    const std::string option = text::AsciiLower(row.option) + "=" + value;
    Settings fromProfile = defaults;
    ASSERT_TRUE(LoadProfile(dir.write("p.ini", "[CLI]\n" + option + "\n"), fromProfile));
    Settings fromCommandLine = defaults;
    engine::Job job;
    const std::string params[] = {option};
    ASSERT_EQ(ReadParameters(params, fromCommandLine, job).error, "");
    // Every field is compared, not just the target, so a switch turned on by only one of the two
    // paths shows up.
    for (const SettingField& field : SettingFields()) {
      EXPECT_EQ(testing::show(field, fromProfile), testing::show(field, fromCommandLine))
          << field.section << "/" << field.key;
    }
  }
}

TEST(LoadProfile, ControlKeysInAProfileLeaveTheRunAlone) {
  support::TempDir dir("profile");
  const std::string profile = dir.write(
      "p.ini", "[CLI]\n--input=photo.jpg\n-i=photo.jpg\n--output=/tmp/\n--debug\n--width=5\n");
  Settings s = consoleDefaults();
  engine::Job job;
  const std::string params[] = {"--profile=" + profile};
  const ParseResult result = ReadParameters(params, s, job);
  // The profile's --input, -i, --output and --debug reach neither the job nor the outcome, so the
  // run stays in the window front end while --width=5 still applies.
  EXPECT_EQ(result.outcome, Outcome::WindowFrontEnd);
  EXPECT_EQ(job.consoleMode, 0);
  EXPECT_EQ(job.inputBaseFolder, "");
  EXPECT_EQ(job.outputFolder, "");
  EXPECT_EQ(job.logLevel, "");
  EXPECT_EQ(s.Transform.resize.imageWidth, 5);
}

TEST(LoadProfile, RefusesWhatCannotBeReadAndChangesNothing) {
  support::TempDir dir("profile");
  ::symlink(dir.path().c_str(), dir.file("folder-link.ini").c_str());
  for (const std::string& path : {std::string(), dir.file("missing.ini"), dir.path(),
                                  dir.file("folder-link.ini"), std::string("/dev/zero")}) {
    Settings s = consoleDefaults();
    // A marker value: it must still read 33 after a refused load.
    s.Transform.resize.imageWidth = 33;
    EXPECT_FALSE(LoadProfile(path, s)) << path;
    EXPECT_EQ(s.Transform.resize.imageWidth, 33);
  }
}

// A profile that opens for reading is read, a regular file or not: a pipe
// from the shell ("--profile=<(...)"), standard input. These used to be
// refused as invalid profiles.
TEST(LoadProfile, ReadsAProfileFromAPipe) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const std::string text = "[CLI]\n--width=640\n";
  ASSERT_EQ(write(pipeEnds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  // Closing the write end lets the reader reach end of file after the two lines.
  close(pipeEnds[1]);
  Settings s = consoleDefaults();
  // /dev/fd/N names the pipe's read end as a path LoadProfile can open.
  EXPECT_TRUE(LoadProfile("/dev/fd/" + std::to_string(pipeEnds[0]), s));
  close(pipeEnds[0]);
  EXPECT_EQ(s.Transform.resize.imageWidth, 640);

  // A FIFO without a writer holds nothing and must not hold the parse up.
  support::TempDir dir("profile");
  const std::string fifo = dir.file("fifo.ini");
  // No process opens this FIFO for writing.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Settings unchanged = consoleDefaults();
  unchanged.Transform.resize.imageWidth = 33;
  EXPECT_TRUE(LoadProfile(fifo, unchanged));
  // Nothing was read, so the marker width is kept even though the load reports success.
  EXPECT_EQ(unchanged.Transform.resize.imageWidth, 33);
}

}  // namespace
}  // namespace kelvaro::cli
