#pragma once
// How the window reads what the user typed into its fields.
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::prefs {

// A gamma text (a decimal number with a point, 0 when it holds none) in
// hundredths, rounded and clamped to 1..999.
int GammaHundredths(std::string_view text);

// A stored gamma in hundredths, rounded and clamped to 1..999 (NaN gives 1).
int GammaHundredthsOf(float gamma);

// Hundredths (clamped to 1..999) as a gamma text with two decimals: 150
// gives "1.50".
std::string GammaText(int hundredths);

// A typed text as it is stored: without tabs, carriage returns and line
// feeds, and without spaces at either end.
std::string CleanFieldText(std::string_view text);

// The comma-separated parts of a font or colour list, each without the
// spaces around it; empty parts are left out.
std::vector<std::string> ListParts(std::string_view list);

// list with item appended after a comma (no comma when list is empty).
std::string AppendToList(std::string list, std::string_view item);

}  // namespace kelvaro::prefs
