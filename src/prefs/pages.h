#pragma once
// The nine pages of the preferences window, row by row: label, editor,
// fixed entries, ranges and the settings field each row edits.
#include <array>
#include <string_view>
#include <vector>

#include "prefs/controls.h"
#include "text/string_table.h"

namespace kelvaro::prefs {

inline constexpr int kPageCount = 9;

// The tree's items in order; each is also the key of its heading text.
inline constexpr std::array<std::string_view, kPageCount> kPageKeys = {
    "General",    "Interface", "Input",     "Output",   "Transform",
    "Adjustment", "Frame",     "Watermark", "Advanced",
};

struct PageLayout {
  std::vector<Row> rows;
  std::vector<Area> areas;  // areas 0..8 are the pages, sub-areas follow
};

// Every row with its label and fixed entries looked up in strings. The lists
// whose entries depend on data (themes, formats, fonts, colours) are left
// empty, and no row holds a value yet.
PageLayout BuildPages(text::StringTable& strings);

}  // namespace kelvaro::prefs
