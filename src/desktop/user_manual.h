#pragma once
// Where the user manual is: an HTML page shipped beside the program, or in
// the documentation folder of an installed one. Found from the program's
// folder, never from the working directory, which is the home folder when
// the program starts from a desktop launcher.
#include <string>
#include <vector>

namespace kelvaro::desktop {

inline constexpr const char* kUserManualFile = "kelvaro.html";

// programFolder + "kelvaro.html", then programFolder +
// "../share/doc/kelvaro/kelvaro.html". programFolder ends with "/".
std::vector<std::string> UserManualCandidates(const std::string& programFolder);

// The first candidate that is a regular file; the first candidate when none
// is (opening it then fails silently, as a missing manual does).
std::string FindUserManual(const std::string& programFolder);

}  // namespace kelvaro::desktop
