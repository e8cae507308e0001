#include "desktop/input_list.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/formats.h"
#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

class InputListTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::BuildRegistries(); }

  // A photo as far as the list can tell: an accepted name and some bytes.
  std::string photo(const std::string& name) { return dir.write(name, "\xFF\xD8\xFF photo"); }

  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const engine::BatchFile& file : list.files()) out.push_back(file.path);
    return out;
  }

  support::TempDir dir{"list"};
  InputList list;
  text::StringTable strings = text::BuildStringTable();
};

TEST_F(InputListTest, EachKindOfPathIsAddedOrSkippedWithItsReason) {
  const std::string a = photo("a.jpg");
  const std::string upper = photo("B.JPEG");
  const std::string png = dir.write("c.png", "png");
  const std::string empty = dir.write("d.jpg", "");
  std::filesystem::create_directories(dir.file("nothing"));
  dir.write("nothing/readme.txt", "text");

  const AddOutcome outcome =
      list.add({a, upper, png, dir.file("gone.jpg"), empty, dir.file("nothing"), a,
                dir.file("missing/")},
               true);
  EXPECT_EQ(outcome.added, 2);
  const std::vector<std::pair<SkipReason, int>> skipped = {{SkipReason::NotJpeg, 1},
                                                          {SkipReason::NotFound, 1},
                                                          {SkipReason::Empty, 1},
                                                          {SkipReason::NoPhoto, 1},
                                                          {SkipReason::AlreadyListed, 1}};
  EXPECT_EQ(outcome.skipped, skipped);
  EXPECT_EQ(outcome.missingFolders, std::vector<std::string>{dir.file("missing/")});
  EXPECT_EQ(paths(), (std::vector<std::string>{a, upper}));
  EXPECT_EQ(AddStatusText(strings, outcome),
            "2 added, 5 skipped: not a JPEG, not found, empty, no photo in the folder, "
            "already in the list");
}

TEST_F(InputListTest, AFolderGivesItsPhotosInOrderWithTheirSubfoldersWhenAsked) {
  const std::string top = photo("year/b.jpg");
  const std::string first = photo("year/a.jpg");
  const std::string deep = photo("year/june/c.jpg");
  photo("year/.hidden/d.jpg");
  const std::string year = dir.file("year");

  InputList flat;
  EXPECT_EQ(flat.add({year}, false).added, 2);
  ASSERT_EQ(flat.files().size(), 2u);
  EXPECT_EQ(flat.files()[0].path, first);

  EXPECT_EQ(list.add({year}, true).added, 3);
  ASSERT_EQ(list.files().size(), 3u);
  EXPECT_EQ(list.files()[0].path, first);
  EXPECT_EQ(list.files()[1].path, top);
  EXPECT_EQ(list.files()[2].path, deep);
  EXPECT_EQ(list.files()[2].baseFolder, year + "/");
  EXPECT_EQ(list.files()[2].subfolder, "june/");

  // The same folder again, and one of its photos by itself: nothing new.
  const AddOutcome again = list.add({year, deep}, true);
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(AddStatusText(strings, again), "0 added, 2 skipped: already in the list");
}

TEST_F(InputListTest, TheSameFileUnderAnotherPathIsListedOnce) {
  const std::string a = photo("a.jpg");
  const std::string link = dir.file("link.jpg");
  ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
  const AddOutcome outcome = list.add({a, link, dir.path() + "./a.jpg"}, false);
  EXPECT_EQ(outcome.added, 1);
  EXPECT_EQ(paths(), std::vector<std::string>{a});
}

TEST_F(InputListTest, ARemovedFileMayComeBackAndTheRestKeepTheirOrder) {
  const std::string a = photo("a.jpg");
  const std::string b = photo("b.jpg");
  const std::string c = photo("c.jpg");
  const std::string d = photo("d.jpg");
  list.add({a, b, c, d}, false);
  // Rows before the first removed one stay as they were.
  list.remove({2});
  EXPECT_EQ(paths(), (std::vector<std::string>{a, b, d}));
  list.remove({0, 2, 7});
  EXPECT_EQ(paths(), std::vector<std::string>{b});
  EXPECT_EQ(list.add({c, a}, false).added, 2);
  EXPECT_EQ(paths(), (std::vector<std::string>{b, c, a}));
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.add({b}, false).added, 1);
}

TEST_F(InputListTest, ARelativePathIsTakenFromTheWorkingFolder) {
  const std::string a = photo("a.jpg");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const AddOutcome outcome = list.add({"a.jpg"}, false);
  std::filesystem::current_path(before);
  EXPECT_EQ(outcome.added, 1);
  EXPECT_EQ(paths(), std::vector<std::string>{a});
}

TEST_F(InputListTest, AnExportedListImportsToTheSameFiles) {
  const std::string a = photo("one/a b.jpg");
  const std::string b = photo("two/\xC3\xA9t\xC3\xA9.jpg");
  const std::string folded = photo("line\nbreak.jpg");
  list.add({a, b, folded}, false);
  ASSERT_EQ(list.files().size(), 3u);

  const auto [content, written] = FormatListFile(list.files());
  EXPECT_EQ(written, 2) << "a path with a line break cannot be written as a line";
  InputList imported;
  EXPECT_EQ(imported.add(ParseListFile(content, "/elsewhere/"), false).added, 2);
  EXPECT_EQ(imported.files()[0].path, a);
  EXPECT_EQ(imported.files()[1].path, b);
}

TEST(ListFile, LinesAreReadAsAnEditorWritesThem) {
  struct Case {
    const char* content;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"", {}},
      {"/a.jpg", {"/a.jpg"}},
      {"/a.jpg\r\n/b c.jpg\r\n", {"/a.jpg", "/b c.jpg"}},
      {"\n  \n/a.jpg\n\t\n", {"/a.jpg"}},
      {"photos/a.jpg\n../b.jpg\n", {"/lists/photos/a.jpg", "/lists/../b.jpg"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseListFile(c.content, "/lists/"), c.paths) << c.content;
  }
}

TEST(ListRows, ShowTheNameAndItsFolder) {
  EXPECT_EQ(RowTexts({"/photos/2026/a.jpg", "", ""}),
            (std::pair<std::string, std::string>{"a.jpg", "/photos/2026/"}));
  EXPECT_EQ(RowTexts({"a.jpg", "", ""}), (std::pair<std::string, std::string>{"a.jpg", ""}));
}

}  // namespace
}  // namespace kelvaro::desktop
