#pragma once
// Whether a display can be opened, found out before the toolkit's
// application object is made: the toolkit aborts the process (status 134)
// when its platform cannot open, whatever the program would have said.
#include <string>
#include <vector>

namespace kelvaro::gui {

struct PlatformChoice {
  std::string platform;  // the first candidate that opens; empty when none does
  std::string failure;   // why none did, one line
};

// Tries each candidate (desktop::PlatformCandidates) in order: its plugin
// must be installed, and an X11 or Wayland display must accept a connection
// (a connection is made and closed again). Platforms that bring their own
// display (offscreen, vnc, ...) only need their plugin.
PlatformChoice ChooseWindowPlatform(const std::vector<std::string>& candidates);

}  // namespace kelvaro::gui
