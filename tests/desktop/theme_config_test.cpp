#include <gtest/gtest.h>

#include "desktop/themes.h"

namespace kelvaro::desktop {
namespace {

TEST(ReadThemeValue, FollowsTheLineRulesOfThemeFiles) {
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"[Theme]\r\nName=Dark\r\n", "Theme", "Name", "Dark"},
      {"[THEME]\r\nname=Dark\r\n", "Theme", "Name", "Dark"},  // letter case ignored
      {"[Theme]\r\nName = Dark Blue\r\n", "Theme", "Name", "Dark Blue"},
      {"[Theme]\r\nName=A=B\r\n", "Theme", "Name", "A"},  // the second field only
      {"[Theme]\r\nName=X", "Theme", "Name", ""},        // a last line needs its CR LF
      {"[Theme]\r\nNames=Many\r\n", "Theme", "Name", "Many"},  // a key is a line prefix
      {"[Theme]\r\nName\r\n", "Theme", "Name", ""},          // no "="
      {"[Theme]\r\nName=\r\n", "Theme", "Name", ""},
      {"[Icons]\r\nName=X\r\n", "Theme", "Name", ""},        // no such section
      {"Name=X\r\n[Theme]\r\nOther=1\r\n", "Theme", "Name", ""},  // before the header
      {"[Theme]\r\nOther=1\r\n[Icons]\r\nName=X\r\n", "Theme", "Name", ""},  // next section
      {"[Icons]\r\nName=X\r\n[Theme]\r\nName=Y\r\n", "Theme", "Name", "Y"},
      {"[Theme]\nName=X\n", "Theme", "Name", ""},                 // bare LF lines
      {"[Theme]\r\n  Name=X\r\n", "Theme", "Name", ""},           // a key starts a line
      // Blanks go first, then TABs, then CR, then LF: a blank inside a TAB stays.
      {"[Theme]\r\nName= \tDark\t \r\n", "Theme", "Name", "Dark"},
      {"[Theme]\r\nName=\t Dark \t\r\n", "Theme", "Name", " Dark "},
      {"[Theme]\r\nName=Dark\r\r\n", "Theme", "Name", "Dark"},
      {"[Icons]\r\nnew=icons/new.PNG\r\n", "Icons", "New", "icons/new.PNG"},
      {"", "Theme", "Name", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadThemeValue(c.text, c.section, c.key), c.value) << testing::PrintToString(c.text);
  }
}

TEST(ToolbarPixelSize, MapsTheFiveSizeCodesAndFallsBackTo16) {
  const std::pair<int, int> cases[] = {{0, 16}, {1, 24}, {2, 32}, {3, 48}, {4, 64},
                                       {-1, 16}, {5, 16}, {1000, 16}};
  for (const auto& [code, pixels] : cases) EXPECT_EQ(ToolbarPixelSize(code), pixels) << code;
}

TEST(DefaultThemeFolders, LookBesideTheProgramThenInTheDataFolder) {
  const ThemeFolders folders = DefaultThemeFolders("/opt/kelvaro/bin/");
  EXPECT_EQ(folders.gfx,
            (std::vector<std::string>{"/opt/kelvaro/bin/gfx/", "/opt/kelvaro/bin/../share/kelvaro/gfx/"}));
}

}  // namespace
}  // namespace kelvaro::desktop
