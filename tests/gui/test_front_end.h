#pragma once
// The front end that window tests open their windows over: the program's
// identity, its folder in the test's own place, the window defaults.
#include <string>

#include "desktop/front_end.h"
#include "settings/settings.h"

namespace kelvaro::gui {

inline desktop::ProgramInfo TestProgram(const std::string& folder) {
  return desktop::ProgramInfo{"Vistrane JPG to PSD", "Vistrane JPG to PSD 2.9", "2.9", "kelvaro", 290,
                     folder};
}

inline void PrepareTestFrontEnd(desktop::FrontEnd& frontEnd, const std::string& folder) {
  desktop::PrepareFrontEnd(frontEnd, TestProgram(folder));
  ApplyDefaults(frontEnd.settings, false);
}

}  // namespace kelvaro::gui
