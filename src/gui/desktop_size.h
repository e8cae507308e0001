#pragma once
// The size of the desktop the windows open on, as the settings' defaults
// and the preferences' Defaults place the main window by it.
#include <optional>

#include "settings/settings.h"

namespace kelvaro::gui {

// The primary screen's size; nothing when there is no screen.
std::optional<DesktopSize> ReadDesktopSize();

}  // namespace kelvaro::gui
