/*
 * Tests how the theme scan lists the zip archives in the fixture's graphics folders and how a
 * theme's display name is read from its theme.cfg. The ThemeTest fixture provides dir_, folders_
 * and writeTheme, and writeTheme's optional last argument picks the folder to write into.
 * ScanThemes returns identifier and name pairs in folder order. ThemeDisplayName falls back to the
 * identifier when an archive cannot be read.
 */
#include <gtest/gtest.h>

#include "desktop/theme_fixture.h"

namespace kelvaro::desktop {
namespace {

using testing::ThemeTest;

// Wraps text as the theme.cfg entry of an archive, the only entry the display name is taken from.
artwork::ZipEntry Config(const std::string& text) { return {"theme.cfg", text}; }

class ThemeScanTest : public ThemeTest {};

TEST_F(ThemeScanTest, ListsZipFilesOfEveryFolderAndTheFirstFolderWins) {
  folders_.gfx.push_back(dir_.file("share/gfx/"));
  writeTheme("alpha", {Config("[Theme]\r\nName=Alpha\r\n")});
  writeTheme("plain", {{"New_16.png", testing::Png(16, 16, 0xff00ff00)}});  // no theme.cfg
  dir_.write("gfx/notes.txt", "not a theme");
  dir_.write("gfx/archive.zip.bak", "not a theme either");
  std::filesystem::create_directories(dir_.file("gfx/folder.zip"));
  writeTheme("alpha", {Config("[Theme]\r\nName=Shadowed\r\n")}, "share/gfx/");
  writeTheme("delta", {Config("[Theme]\r\nName=Delta\r\n")}, "share/gfx/");

  const ThemeTable expected = {{"alpha", "Alpha"}, {"plain", ""}, {"delta", "Delta"}};
  EXPECT_EQ(ScanThemes(folders_), expected);
}

TEST_F(ThemeScanTest, FindsNothingWithoutFolders) {
  // The fixture's folders point at gfx/, which does not exist, and an empty ThemeFolders has
  // nothing to look in; both give an empty table.
  EXPECT_TRUE(ScanThemes(folders_).empty());  // gfx/ was never made
  EXPECT_TRUE(ScanThemes(ThemeFolders{}).empty());
}

TEST_F(ThemeScanTest, DisplayNameComesFromTheStartOfThemeCfg) {
  struct Case {
    const char* what;
    std::vector<artwork::ZipEntry> entries;
    const char* name;
  };
  // 300 blanks push the Name line past the first 255 bytes, which are all that is read.
  const std::string far(300, ' ');
  // The length 20 passed to std::string keeps the embedded zero and everything after it. Without
  // it the text would stop at "[Theme]\r\n".
  const std::vector<Case> cases = {
      {"plain", {Config("[Theme]\r\nName=Dark\r\n")}, "Dark"},
      {"blanks", {Config("[Theme]\r\nName = Dark Blue \r\n")}, "Dark Blue"},
      {"no name", {Config("[Theme]\r\nAuthor=Me\r\n")}, ""},
      {"no theme.cfg", {{"New_16.png", "x"}}, ""},
      {"name beyond 255 bytes", {Config("[Theme]\r\n" + far + "\r\nName=Late\r\n")}, ""},
      {"zero byte ends the text", {Config(std::string("[Theme]\r\n\0\r\nName=X\r\n", 20))}, ""},
      {"in a folder", {{"sub/theme.cfg", "[Theme]\r\nName=Deep\r\n"}}, ""},
  };
  for (const Case& c : cases) {
    writeTheme("t", c.entries);
    EXPECT_EQ(ThemeDisplayName(folders_, "t"), c.name) << c.what;
  }
}

// An empty file, plain text, a directory and an absent file all fall back to the bare identifier
// as their name.
TEST_F(ThemeScanTest, ArchivesThatCannotBeReadAreNamedByTheirIdentifier) {
  dir_.write("gfx/empty.zip", "");
  dir_.write("gfx/text.zip", "this is not a zip archive at all");
  std::filesystem::create_directories(dir_.file("gfx/folder.zip"));
  for (const char* identifier : {"empty", "text", "folder", "missing"}) {
    EXPECT_EQ(ThemeDisplayName(folders_, identifier), identifier);
  }
}

}  // namespace
}  // namespace kelvaro::desktop
