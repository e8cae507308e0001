#pragma once
// What the main window leaves in the settings when it closes.
#include "settings/settings.h"

namespace kelvaro::desktop {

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
