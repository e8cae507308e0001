#pragma once
// The texts of "-h" and "-v".
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::cli {

// The help lines filled in: programStem for "%s1%" (the program's file name)
// and, for each line, an entry of inputFormats drawn at random for "%s2%". A
// blank line is one space, so it shows in every console.
std::vector<std::string> HelpLines(std::string_view programStem,
                                   std::span<const std::string> inputFormats);

}  // namespace kelvaro::cli
