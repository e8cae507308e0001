#pragma once
// How one command-line parameter reads as an option name and a value, and
// how a value text converts into a decimal number (whole numbers go through
// text::ReadInteger). The profile loader converts its values the same way.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvaro::cli {

// The parameters as the platform delivers them, without the program's path.
using Parameters = std::span<const std::string>;

// Parameter k trimmed of spaces, in upper case; a "--" option loses
// everything from its first "="; a parameter that does not begin with "-"
// has the empty name. Beyond the last parameter: empty.
std::string OptionNameAt(Parameters params, size_t k);

// Parameter k trimmed of spaces; for a "--" option with an "=", the text
// after the first "=". Letter case is kept. Beyond the last parameter: empty.
std::string OptionValueAt(Parameters params, size_t k);

// "+Infinity", "-Infinity" and "NaN" in any case, else the leading decimal
// number with "." as the decimal mark; no number gives 0.
float ReadDecimal(std::string_view text);

// Without every double quote at the start and at the end.
std::string_view StripQuotes(std::string_view text);

}  // namespace kelvaro::cli
