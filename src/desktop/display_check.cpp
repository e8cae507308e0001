#include "desktop/display_check.h"

namespace kelvaro::desktop {

namespace {

bool given(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::string MissingDisplay(const char* qtPlatform, const char* x11Display,
                           const char* waylandDisplay) {
  // A platform chosen by name (offscreen, vnc, ...) brings its own display.
  if (given(qtPlatform) || given(x11Display) || given(waylandDisplay)) return {};
  return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

}  // namespace kelvaro::desktop
