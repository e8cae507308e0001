#include <gtest/gtest.h>

#include "settings/settings.h"

namespace kelvaro {
namespace {

TEST(ParseColor, ReadsPairsAsHexAndOtherLengthsAsBlack) {
  struct Case { const char* text; uint32_t expected; };
  const Case cases[] = {
      {"0000FF", 0xFF0000u},  // blue lives in the third byte
      {"FF0000", 0x0000FFu},
      {"00ff00", 0x00FF00u},
      {"00FF", 0u},
      {"0000FFF", 0u},
      {"", 0u},
      {"GG00FF", 0xFF0000u},  // a pair that starts with a non-hex character reads 0
      {"1G00FF", 0xFF0001u},  // ...and reading stops at the first one
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.expected) << c.text;
}

TEST(ParseColor, PutsAlphaInTheTopByte) {
  EXPECT_EQ(ParseColor("0000FF", 128), 0x80FF0000u);
  EXPECT_EQ(ParseColor("bad", 255), 0xFF000000u);
}

TEST(ApplyDefaults, VariantsDifferOnlyInKeepAspectRatio) {
  Settings gui, console;
  ApplyDefaults(gui, false);
  ApplyDefaults(console, true);
  EXPECT_EQ(gui.Transform.keepAspectRatio, 1);
  EXPECT_EQ(console.Transform.keepAspectRatio, 0);
  EXPECT_EQ(gui.General.cfg, 19);
  EXPECT_NE(gui.Advanced.customTimestamp, 0);
  EXPECT_EQ(gui.Window.x, 100);
  EXPECT_EQ(gui.Window.y, 100);
}

TEST(ApplyDefaults, CentresTheWindowOnALargeEnoughDesktop) {
  struct Case { DesktopSize desktop; int x, y; };
  const Case cases[] = {
      {{1920, 1080}, 705, 410},
      {{511, 261}, 0, 0},
      {{510, 260}, 100, 100},
      {{400, 1000}, 100, 370},
  };
  for (const Case& c : cases) {
    Settings s;
    ApplyDefaults(s, false, c.desktop);
    EXPECT_EQ(s.Window.x, c.x) << c.desktop.width;
    EXPECT_EQ(s.Window.y, c.y) << c.desktop.height;
  }
}

TEST(ResetRunState, ClearsTheJobButKeepsTheLogLevel) {
  Job job;
  InputFileList files{{"/a.jpg", {1, ""}}};
  job.logLevel = "DEBUG";
  job.inputFile = "/a.jpg";
  job.outputBpp = 32;
  job.consoleMode = 1;
  job.counter = 7;
  ResetRunState(job, files, "/opt/kelvaro/");
  EXPECT_EQ(job.logLevel, "DEBUG");
  EXPECT_EQ(job.programFolder, "/opt/kelvaro/");
  EXPECT_EQ(job.inputFile, "");
  EXPECT_EQ(job.outputBpp, 0);
  EXPECT_EQ(job.consoleMode, 0);
  EXPECT_EQ(job.counter, 1);
  EXPECT_GE(job.randomNumber, 1);
  EXPECT_LE(job.randomNumber, 99999);
  EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace kelvaro
