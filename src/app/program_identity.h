#pragma once
// Who the program is: the texts every front end shows for it.
#include <string>
#include <string_view>

namespace kelvaro::app {

inline constexpr std::string_view kProgramName = "Vistrane JPG to PSD";
inline constexpr std::string_view kShortName = "kelvaro";
inline constexpr int kVersionNumber = 290;

// 290 -> "2.9", 291 -> "2.9.1", 300 -> "3.0": a dot after the first and the
// second digit, and a trailing zero third digit dropped.
std::string FormatVersionNumber(int number);

// The name, one space and the version text: "Vistrane JPG to PSD 2.9".
std::string MakeProgramTitle(std::string_view name, int versionNumber);

}  // namespace kelvaro::app
