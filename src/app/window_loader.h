#pragma once
// Opens the window front end's module and runs one window mode in it.
#include <string>
#include <vector>

#include "gui/window_module.h"

namespace kelvaro::app {

// Where the module is looked for, in order: beside the executable (the build
// tree) and in ../lib/kelvaro/ (an installed program in .../bin/).
std::vector<std::string> WindowModuleCandidates(const std::string& programFolder);

// Opens the first candidate that loads and runs the mode: the process's exit
// status. When none loads, says so in one line on standard error: the
// window was not opened.
int RunWindowMode(const KelvaroWindowStart& start, const std::string& programFolder);

}  // namespace kelvaro::app
