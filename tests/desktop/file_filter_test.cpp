// The type list as the toolkit's file dialog takes it.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/file_filter.h"

namespace kelvaro::desktop {
namespace {

TEST(ToolkitFilter, ShowsThePatternsOnceOrLeavesTheNamesAsWritten) {
  const std::vector<FileFilter> filters = {
      {"All Supported Files", "*.jpg;*.png"},
      {"JPEG File", "*.jpg;*.jpeg"},
      {"Nothing", ""},
      {"All Files (*.*)", "*.*"},
  };
  struct Case {
    FilterNames names;
    std::string text;
  };
  const Case cases[] = {
      {FilterNames::WithPatterns,
       "All Supported Files (*.jpg *.png);;JPEG File (*.jpg *.jpeg);;Nothing ();;"
       "All Files (*.*)"},
      // Each entry ends with its patterns, which the dialog strips off: what
      // is left is the name, "(*.*)" included.
      {FilterNames::AsWritten,
       "All Supported Files (*.jpg *.png);;JPEG File (*.jpg *.jpeg);;Nothing ();;"
       "All Files (*.*) (*.*)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.names));
    EXPECT_EQ(ToolkitFilter(filters, c.names), c.text);
  }
  EXPECT_EQ(ToolkitFilter({}, FilterNames::WithPatterns), "");
  EXPECT_EQ(FilterText(filters),
            "All Supported Files|*.jpg;*.png|JPEG File|*.jpg;*.jpeg|Nothing||All Files (*.*)|*.*");
}

}  // namespace
}  // namespace kelvaro::desktop
