#pragma once
// The texts of "-h" and "-v".
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::cli {

// The help lines with "%s1%" (program file name) and "%s2%" (an input format)
// still in them. A blank line is one space, so it shows in every console.
std::span<const std::string_view> HelpTemplate();

// The help lines filled in: programStem for "%s1%" and, for each line, an
// entry of inputFormats drawn at random for "%s2%".
std::vector<std::string> HelpLines(std::string_view programStem,
                                   std::span<const std::string> inputFormats);

}  // namespace kelvaro::cli
