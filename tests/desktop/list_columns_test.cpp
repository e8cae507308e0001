/*
 * Checks how ListColumnWidths splits a view between the name and folder columns. When both fit,
 * names keep their width. A long name yields to the folder's width, and when neither fits the
 * names get two fifths (200 of 500). Names get at least 60 while the view allows it, and at 100
 * wide the split is 40 to 60.
 */
#include "desktop/list_columns.h"

#include <gtest/gtest.h>

namespace kelvaro::desktop {
namespace {

TEST(ListColumns, BothColumnsStayInViewWhateverTheirTexts) {
  struct Case {
    const char* what;
    int width, name, folder;
    ColumnWidths widths;
  };
  const Case cases[] = {
      {"both fit", 500, 120, 200, {120, 380}},
      {"a long name gives way to the folders", 500, 2000, 150, {350, 150}},
      {"a long folder is cut, the names keep theirs", 500, 120, 2000, {120, 380}},
      {"both long: two fifths for the names", 500, 2000, 2000, {200, 300}},
      {"a short name still gets the narrowest column", 500, 10, 20, {60, 440}},
      {"neither fits beside the other: the names give way to two fifths", 500, 300, 400, {200, 300}},
      {"a view too narrow for two columns", 100, 300, 300, {40, 60}},
      {"no room at all", 0, 300, 300, {0, 0}},
      {"nonsense hints", 500, -5, 2147483647, {60, 440}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnWidths widths = ListColumnWidths(c.width, c.name, c.folder);
    EXPECT_EQ(widths, c.widths);
    // The two columns always fill the view exactly, and a negative width is treated as zero.
    EXPECT_EQ(widths.name + widths.folder, std::max(c.width, 0));
  }
}

}  // namespace
}  // namespace kelvaro::desktop
