/*
 * Checks the warning that MissingFoldersText builds for folders that were not found. One folder
 * gets singular wording, and more get the plural, with lines joined by CRLF. At most ten folders
 * are named, and a "... and N more" line counts the rest, so 3700 folders show ten and "3690
 * more".
 */
#include "desktop/missing_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvaro::desktop {
namespace {

std::vector<std::string> folders(size_t count) {
  std::vector<std::string> made;
  for (size_t k = 0; k < count; ++k) made.push_back("/gone/" + std::to_string(k) + "/");
  return made;
}

TEST(MissingFoldersText, OneWarningNamesAFewAndCountsTheRest) {
  text::StringTable strings = text::BuildStringTable();
  struct Case {
    size_t count;
    std::string text;
  };
  const std::string several = "The following input folders are invalid or don't exist:\r\n";
  const std::string correct = "\r\n\r\nPlease, correct the input paths and try again!";
  std::string ten;
  // This joins the ten expected lines with CRLF and puts no separator before the first.
  for (const std::string& folder : folders(10)) ten += (ten.empty() ? "" : "\r\n") + folder;
  const Case cases[] = {
      {1,
       "The following input folder is invalid or doesn't exist:\r\n/gone/0/\r\n\r\n"
       "Please, correct the input path and try again!"},
      {2, several + "/gone/0/\r\n/gone/1/" + correct},
      {10, several + ten + correct},
      {11, several + ten + "\r\n... and 1 more" + correct},
      {3700, several + ten + "\r\n... and 3690 more" + correct},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissingFoldersText(strings, folders(c.count)), c.text) << c.count;
  }
}

}  // namespace
}  // namespace kelvaro::desktop
