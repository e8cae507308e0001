// What the main window leaves in the settings at exit.
#include <gtest/gtest.h>

#include <climits>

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

// The stored place and width, any 32-bit values, fitted to the screens.
TEST(PlaceOnScreens, AnyStoredValueLandsOnAScreen) {
  const ScreenArea screens[] = {{0, 0, 1280, 1024}};
  const FrameMargins frame{4, 32, 4, 4};
  struct Case {
    const char* name;
    int32_t x, y, width;
    OpeningPlace expected;
  };
  // The window is 260 high, 296 with its frame.
  const Case cases[] = {
      {"on the screen: kept", 100, 100, 510, {100, 100, 510}},
      {"X at the top of int", INT32_MAX, 100, 510, {1280 - 518, 100, 510}},
      {"Y at the top of int", 100, INT32_MAX, 510, {100, 1024 - 296, 510}},
      {"both at the bottom of int", INT32_MIN, INT32_MIN, 510, {0, 0, 510}},
      {"Width at the top of int", 100, 100, INT32_MAX, {0, 100, 1272}},
      {"Width below the minimum", 100, 100, -5, {100, 100, 510}},
      {"from a monitor that is gone", 3000, 2000, 510, {1280 - 518, 1024 - 296, 510}},
      {"60 x 8 pixels visible", 1220, 1016, 510, {1280 - 518, 1024 - 296, 510}},
      {"half the height below the screen: kept", 100, 1024 - 148, 510, {100, 1024 - 148, 510}},
      {"more than half below: moved up", 100, 1024 - 147, 510, {100, 1024 - 296, 510}},
      {"title bar above the screen", 100, -1, 510, {100, 0, 510}},
      {"title bar cut at the right", 1280 - 517, 100, 510, {1280 - 518, 100, 510}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSettings stored;
    stored.x = c.x;
    stored.y = c.y;
    stored.width = c.width;
    EXPECT_EQ(PlaceOnScreens(stored, 510, 260, screens, frame), c.expected);
  }
}

TEST(PlaceOnScreens, TheWindowGoesToTheScreenItOverlapsMostElseTheFirst) {
  // The primary on the right of a second screen, as the screens list it.
  const ScreenArea screens[] = {{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}};
  WindowSettings stored;
  stored.x = 1500;  // mostly on the second screen
  stored.y = 50;
  stored.width = 600;
  EXPECT_EQ(PlaceOnScreens(stored, 510, 260, screens, {}), (OpeningPlace{1320, 50, 600}));
  stored.x = 5000;  // on none: the first (primary) screen
  EXPECT_EQ(PlaceOnScreens(stored, 510, 260, screens, {}), (OpeningPlace{3200 - 600, 50, 600}));
  // As wide as the screen it goes to allows.
  stored.x = 2000;
  stored.width = 3000;
  EXPECT_EQ(PlaceOnScreens(stored, 510, 260, screens, {}), (OpeningPlace{1920, 50, 1280}));
}

TEST(PlaceOnScreens, APlaceSavedAtScaleOneFitsTheSameScreenAtScaleTwo) {
  // 2560 x 1440 device pixels: 2560 x 1440 window pixels at scale 1, half as
  // many at scale 2. A window saved near the right edge at scale 1 used to
  // open half off the screen.
  WindowSettings stored;
  stored.x = 2000;
  stored.y = 1100;
  stored.width = 510;
  const ScreenArea atScaleTwo[] = {{0, 0, 1280, 720}};
  EXPECT_EQ(PlaceOnScreens(stored, 510, 260, atScaleTwo, {}), (OpeningPlace{770, 460, 510}));
}

TEST(PlaceOnScreens, WithoutScreensTheValuesAreOnlyHeldInBounds) {
  WindowSettings stored;
  stored.x = INT32_MAX;
  stored.y = INT32_MIN;
  stored.width = INT32_MAX;
  EXPECT_EQ(PlaceOnScreens(stored, 510, 260, {}, {}), (OpeningPlace{16384, -16384, 8192}));
}

}  // namespace
}  // namespace kelvaro::desktop
