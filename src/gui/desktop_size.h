#pragma once
// The size of the desktop the windows open on, as the settings' defaults
// and the preferences' Defaults place the main window by it.
#include <optional>
#include <vector>

#include "desktop/window_placement.h"
#include "settings/settings.h"

namespace kelvaro::gui {

// The primary screen's size; nothing when there is no screen.
std::optional<DesktopSize> ReadDesktopSize();

// The area windows may take on each screen, the primary one first, in window
// pixels at the current scale.
std::vector<desktop::ScreenArea> ReadScreenAreas();

}  // namespace kelvaro::gui
