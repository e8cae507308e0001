/*
 * Tests the recent output folder list, which Settings keeps as one tab-separated string. It covers
 * reading an entry by index, pushing a folder to the front within the entry limit, and refusing
 * folders the string cannot hold. Each case builds fresh Settings with WithRecentFolders, so no
 * state carries between cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/recent_folder_list.h"
#include "settings/recent_folders.h"

namespace kelvaro {
namespace {

using testing::WithRecentFolders;

TEST(RecentOutputFolders, ReadsEntriesAsTrimmedTabSeparatedFields) {
  // The fields " /a/ ", "", "/b/" and a trailing empty one trim to "/a/", "", "/b/", "". Index 4
  // lies past the last field and reads as empty.
  const Settings s = WithRecentFolders(" /a/ \t\t/b/\t", 5);
  const std::string expected[] = {"/a/", "", "/b/", "", ""};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(recentOutputFolder(s, i), expected[i]) << i;
  }
}

TEST(RecentOutputFolders, PushPutsTheFolderFirstAndKeepsTheLimit) {
  struct Case { const char* name; std::string list; int8_t limit; std::string folder;
                std::string expected; };
  // Entries match only on exact bytes, so only an identical folder moves to the front. The limit
  // counts the new folder, and a limit below one acts as one.
  const Case cases[] = {
      {"first folder", "", 5, "/a/", "/a/"},
      {"newest first", "/a/\t/b/", 5, "/c/", "/c/\t/a/\t/b/"},
      {"a known folder moves to the front", "/x/\t/Photos/\t/y/", 5, "/Photos/",
       "/Photos/\t/x/\t/y/"},
      {"folders that differ by letter case are two", "/x/\t/photos/Case/\t/y/", 5,
       "/photos/case/", "/photos/case/\t/x/\t/photos/Case/\t/y/"},
      {"letter case beyond ASCII counts too", "/Caf\xC3\xA9/\t/x/", 5, "/CAF\xC3\x89/",
       "/CAF\xC3\x89/\t/Caf\xC3\xA9/\t/x/"},
      {"the oldest beyond the limit go", "/1/\t/2/\t/3/", 3, "/4/", "/4/\t/1/\t/2/"},
      {"a limit of one keeps only the new folder", "/1/\t/2/", 1, "/3/", "/3/"},
      {"entries past the limit are not looked at", "/1/\t/2/\t/3/\t/4/", 2, "/4/", "/4/\t/1/"},
      {"empty and blank entries are dropped", "\t /x/ \t \t/y/", 5, "/z/", "/z/\t/x/\t/y/"},
      {"a limit below one keeps only the new folder", "/1/", -3, "/2/", "/2/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = WithRecentFolders(c.list, c.limit);
    EXPECT_TRUE(pushRecentOutputFolder(s, c.folder));
    EXPECT_EQ(s.File.recentOutFolders, c.expected);
  }
}

TEST(RecentOutputFolders, RefusesWhatTheListCannotHold) {
  // A tab, a line feed or a carriage return inside the folder is refused, and so is an empty
  // folder. A refusal returns false and leaves the list as it was.
  for (const std::string folder : {"", "/a\tb/", "/a\nb/", "/a\rb/"}) {
    Settings s = WithRecentFolders("/x/\t/y/", 5);
    EXPECT_FALSE(pushRecentOutputFolder(s, folder)) << folder;
    EXPECT_EQ(s.File.recentOutFolders, "/x/\t/y/");
  }
}

}  // namespace
}  // namespace kelvaro
