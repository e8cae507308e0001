// What the main window leaves in the settings at exit.
#include <gtest/gtest.h>

#include "desktop/window_placement.h"

namespace kelvaro::desktop {
namespace {

TEST(WindowPlacement, NormalMaximisedAndMinimisedWindows) {
  struct Case {
    const char* name;
    WindowPlacement placement;
    int8_t isMaximized;
    int x, y, width, height;
  };
  // The stored values before: maximised 0, at 100, 100, 510 x 260.
  const Case cases[] = {
      {"normal: size and place", {false, false, 40, 50, 700, 260}, 0, 40, 50, 700, 260},
      {"maximised: the flag only", {true, false, 0, 0, 1920, 260}, 1, 100, 100, 510, 260},
      {"minimised: nothing", {false, true, -32000, -32000, 160, 28}, 0, 100, 100, 510, 260},
      {"minimised from maximised: nothing", {true, true, 0, 0, 1, 1}, 0, 100, 100, 510, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    RecordPlacement(s, c.placement);
    EXPECT_EQ(s.Window.isMaximized, c.isMaximized);
    EXPECT_EQ(s.Window.x, c.x);
    EXPECT_EQ(s.Window.y, c.y);
    EXPECT_EQ(s.Window.width, c.width);
    EXPECT_EQ(s.Window.height, c.height);
  }
}

TEST(WindowPlacement, AMaximisedWindowThatIsRestoredLaterClearsTheFlag) {
  Settings s;
  s.Window.isMaximized = 1;
  RecordPlacement(s, {false, false, 5, 6, 600, 260});
  EXPECT_EQ(s.Window.isMaximized, 0);
  EXPECT_EQ(s.Window.width, 600);
}

TEST(WindowPlacement, HistoryIsClearedAtExitOnlyWhenSwitchedOff) {
  for (const int8_t history : {int8_t{0}, int8_t{1}}) {
    Settings s;
    s.File.recentOutFolders = "/a/\t/b/";
    s.Advanced.outFoldersHistory = static_cast<FolderHistory>(history);
    PrepareSettingsForExit(s, {false, false, 1, 2, 510, 260});
    EXPECT_EQ(s.File.recentOutFolders, history == 0 ? "" : "/a/\t/b/");
    EXPECT_EQ(s.Window.x, 1);
  }
}

}  // namespace
}  // namespace kelvaro::desktop
