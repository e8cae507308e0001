#pragma once
// What the main window leaves in the settings when it closes.
#include <span>

#include "settings/settings.h"

namespace kelvaro::desktop {

// A screen's area that windows may take (without panels), in window pixels
// at the current scale.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// What the window manager adds around the client area.
struct FrameMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Where the window opens: its frame's top left corner and its client width.
struct OpeningPlace {
  int x = 0, y = 0;
  int width = 0;
  bool operator==(const OpeningPlace&) const = default;
};

// The stored place and width (Window.x, .y, .width, any 32-bit values) made
// to fit the screens there are now, worked out in 64 bits before the toolkit
// sees them. The width is at least minWidth and at most the width of the
// screen the window goes to (less the frame). The window goes to the screen
// it overlaps most, or the first one (the primary) when it overlaps none.
// It stays where it was when its title bar lies wholly on that screen and
// at least half of its height (frame included) does; otherwise it is moved
// onto the screen, wholly when it fits, else with its top left corner at the
// screen's. Without screens the values are only held within +-16384 and the
// width within 8192.
OpeningPlace PlaceOnScreens(const WindowSettings& stored, int minWidth, int clientHeight,
                            std::span<const ScreenArea> screens, FrameMargins frame);

struct WindowPlacement {
  bool maximized = false;
  bool minimized = false;
  int x = 0, y = 0;           // the window's screen position
  int width = 0, height = 0;  // its inner size
};

// Maximised: only Window.isMaximized = 1; minimised: nothing; otherwise
// Window.isMaximized = 0 with the size and position.
void RecordPlacement(Settings& settings, const WindowPlacement& placement);

// The settings as the program saves them at exit: the placement recorded,
// and the recent output folders emptied when Advanced.outFoldersHistory is 0.
void PrepareSettingsForExit(Settings& settings, const WindowPlacement& placement);

}  // namespace kelvaro::desktop
