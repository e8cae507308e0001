// What the output folder list shows, and the folder texts it works with.
#include <gtest/gtest.h>

#include "desktop/output_folders.h"
#include "settings/recent_folder_list.h"
#include "settings/recent_folders.h"

namespace kelvaro::desktop {
namespace {

using kelvaro::testing::WithRecentFolders;

// The recent list is tab-separated, blank entries are dropped, and at most limit entries are
// shown. selected is the index of the entry exactly equal to current in the shown items. It is 0
// when nothing matches, even for a match in case only, and -1 when nothing is shown.
TEST(OutputFolderList, ShowsTheEntriesUpToTheLimitAndSelectsTheCurrentFolder) {
  struct Case {
    const char* name;
    std::string list;
    int8_t limit;
    std::string current;
    std::vector<std::string> items;
    int selected;
  };
  const Case cases[] = {
      {"the current folder selected", "/a/\t/b/\t/c/", 5, "/b/", {"/a/", "/b/", "/c/"}, 1},
      {"none matches: the first", "/a/\t/b/", 5, "/z/", {"/a/", "/b/"}, 0},
      {"an exact match only", "/a/\t/B/", 5, "/b/", {"/a/", "/B/"}, 0},
      {"entries beyond the limit are not shown", "/1/\t/2/\t/3/\t/4/\t/5/\t/6/", 5, "/6/",
       {"/1/", "/2/", "/3/", "/4/", "/5/"}, 0},
      {"empty entries are skipped", "/a/\t \t/b/", 5, "/b/", {"/a/", "/b/"}, 1},
      {"a limit of 0 shows nothing", "/a/", 0, "/a/", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto content = OutputFolderListContent(WithRecentFolders(c.list, c.limit), c.current);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->items, c.items);
    EXPECT_EQ(content->selected, c.selected);
  }
}

TEST(OutputFolderList, AnEmptyRecentListLeavesTheListAsItIs) {
  // An empty recent list gives no content at all rather than an empty one. The caller is thus left
  // with its list unchanged.
  EXPECT_FALSE(OutputFolderListContent(WithRecentFolders("", 5), "/a/").has_value());
}

TEST(OutputFolderList, PushThenRefillShowsTheNewFolderFirstAndSelected) {
  // Five entries and N = 5: the oldest goes.
  Settings s = WithRecentFolders("/1/\t/2/\t/3/\t/4/\t/5/", 5);
  // /new/ goes in front, making six entries, and a limit of five drops /5/.
  ASSERT_TRUE(pushRecentOutputFolder(s, "/new/"));
  const auto content = OutputFolderListContent(s, "/new/");
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(content->items, (std::vector<std::string>{"/new/", "/1/", "/2/", "/3/", "/4/"}));
  EXPECT_EQ(content->selected, 0);

  // N = 0: the push stores only the new folder and the list shows nothing.
  Settings none = WithRecentFolders("/1/\t/2/", 0);
  ASSERT_TRUE(pushRecentOutputFolder(none, "/new/"));
  // The stored text keeps the new folder even though a limit of 0 shows none.
  EXPECT_EQ(none.File.recentOutFolders, "/new/");
  EXPECT_TRUE(OutputFolderListContent(none, "/new/")->items.empty());
}

TEST(FolderTexts, FolderPartAndTrailingSlash) {
  // FolderPart keeps everything up to and including the last slash, and gives empty text when
  // there is no slash. WithTrailingSlash adds a slash only to a non-empty text that lacks one.
  EXPECT_EQ(FolderPart("/photos/a.jpg"), "/photos/");
  EXPECT_EQ(FolderPart("/a.jpg"), "/");
  EXPECT_EQ(FolderPart("a.jpg"), "");
  EXPECT_EQ(FolderPart("/photos/"), "/photos/");
  EXPECT_EQ(WithTrailingSlash("/out"), "/out/");
  EXPECT_EQ(WithTrailingSlash("/out/"), "/out/");
  EXPECT_EQ(WithTrailingSlash("/"), "/");
  EXPECT_EQ(WithTrailingSlash(""), "");
}

}  // namespace
}  // namespace kelvaro::desktop
