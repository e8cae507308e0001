/*
 * Tests the input list and the path intake that feeds it. The fixture's add() runs a PathIntake in
 * place. It takes a list file first if one is given, then each path with the temp folder as base,
 * then ends the batch and gathers every chunk the callback hands over. The whole batch is then
 * merged into an InputList, which reports added, already listed and skipped counts in an
 * AddOutcome. The later tests cover the helpers around the list: reading and naming list files,
 * tidying paths lexically, and the status and row texts.
 */
#include "desktop/input_list.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/formats.h"
#include "engine/input_files.h"
#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

using namespace std::chrono_literals;
using Skips = std::vector<std::pair<SkipReason, size_t>>;

class InputListTest : public ::testing::Test {
 protected:
  // Registries are built before every test, ahead of the AcceptedExtensions call that add() makes.
  void SetUp() override { engine::BuildRegistries(); }

  // A photo as far as the list can tell: an accepted name and some bytes.
  std::string photo(const std::string& name) { return dir.write(name, "\xFF\xD8\xFF photo"); }

  // What the window's intake does with a batch, done here and now.
  AddOutcome add(InputList& into, const std::vector<std::string>& given, bool recursive,
                 const std::string& listFile = {}, size_t maxLines = kMaxListedFiles) {
    std::atomic<bool> stop{false};
    IntakeCounters counters;
    std::vector<IntakeItem> items;
    // Chunks are flattened into one vector in arrival order, so merge sees the batch exactly as
    // the intake produced it.
    PathIntake intake(engine::AcceptedExtensions(), stop, counters,
                      [&items](std::vector<IntakeItem>& chunk) {
                        for (IntakeItem& item : chunk) items.push_back(std::move(item));
                        return true;
                      });
    // The list file is read before the given paths, so its files are listed ahead of them.
    if (!listFile.empty()) intake.takeListFile(listFile, recursive, maxLines);
    for (const std::string& path : given) intake.takePath(path, dir.path(), recursive);
    // endBatch closes the batch with the BatchEnd item that the next check reads. Without it,
    // back() could be called on an empty vector.
    intake.endBatch();
    EXPECT_EQ(items.back().kind, IntakeItem::Kind::BatchEnd);
    AddOutcome outcome;
    into.merge(items, outcome);
    return outcome;
  }
  // This overload adds into the fixture's own list.
  AddOutcome add(const std::vector<std::string>& given, bool recursive) {
    return add(list, given, recursive);
  }

  std::vector<std::string> paths(const InputList& of) const {
    std::vector<std::string> out;
    for (const engine::BatchFile& file : of.files()) out.push_back(file.path);
    return out;
  }
  std::vector<std::string> paths() const { return paths(list); }

  // dir.write creates a file and returns its full path; dir.file only builds a path inside the
  // temp folder.
  support::TempDir dir{"list"};
  InputList list;
  text::StringTable strings = text::BuildStringTable();
};

// Ten paths give 2 added, 1 already listed (a again) and 6 skipped, which is nine. The blank-only
// path is counted in no field. Both gone.jpg and missing/ are NotFound, and only the one with a
// trailing slash is reported as a missing folder. The status text names each reason once, with no
// count per reason.
TEST_F(InputListTest, EachKindOfPathIsAddedOrSkippedWithItsReason) {
  const std::string a = photo("a.jpg");
  const std::string upper = photo("B.JPEG");
  const std::string png = dir.write("c.png", "png");
  const std::string empty = dir.write("d.jpg", "");
  std::filesystem::create_directories(dir.file("nothing"));
  dir.write("nothing/readme.txt", "text");

  const AddOutcome outcome =
      add({a, upper, png, dir.file("gone.jpg"), empty, dir.file("nothing"), a,
           dir.file("missing/"), std::string("a\0.jpg", 6), "  \t"},
          true);
  EXPECT_EQ(outcome.added, 2u);
  EXPECT_EQ(outcome.alreadyListed, 1u);
  const Skips skipped = {{SkipReason::NotJpeg, 1}, {SkipReason::NotFound, 2},
                         {SkipReason::Empty, 1},   {SkipReason::NoPhoto, 1},
                         {SkipReason::NotAPath, 1}};
  EXPECT_EQ(outcome.skipped, skipped);
  EXPECT_EQ(outcome.missingFolders, std::vector<std::string>{dir.file("missing/")});
  EXPECT_EQ(paths(), (std::vector<std::string>{a, upper}));
  EXPECT_EQ(AddStatusText(strings, outcome),
            "2 added, 1 already listed, 6 skipped: not a JPEG, not found, empty, "
            "no photo in the folder, not a valid path");
}

// b.jpg is written before a.jpg, yet a.jpg is listed first, so a folder's photos come in name
// order. With subfolders, the top folder's photos precede june's, and the .hidden folder is never
// entered. baseFolder is the folder given with a slash added, and subfolder is the part below it.
TEST_F(InputListTest, AFolderGivesItsPhotosInOrderWithTheirSubfoldersWhenAsked) {
  const std::string top = photo("year/b.jpg");
  const std::string first = photo("year/a.jpg");
  const std::string deep = photo("year/june/c.jpg");
  photo("year/.hidden/d.jpg");
  const std::string year = dir.file("year");

  InputList flat;
  EXPECT_EQ(add(flat, {year}, false).added, 2u);
  ASSERT_EQ(flat.files().size(), 2u);
  EXPECT_EQ(flat.files()[0].path, first);

  EXPECT_EQ(add({year}, true).added, 3u);
  ASSERT_EQ(list.files().size(), 3u);
  EXPECT_EQ(list.files()[0].path, first);
  EXPECT_EQ(list.files()[1].path, top);
  EXPECT_EQ(list.files()[2].path, deep);
  EXPECT_EQ(list.files()[2].baseFolder, year + "/");
  EXPECT_EQ(list.files()[2].subfolder, "june/");

  // The same folder again, and one of its photos by itself: each photo is
  // counted, not each path.
  const AddOutcome again = add({year, deep}, true);
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(AddStatusText(strings, again), "0 added, 4 already listed");
}

TEST_F(InputListTest, AWalkGoesIntoEachFolderOnceAndNeverAlongALinkToAFolder) {
  const std::string a = photo("tree/a.jpg");
  const std::string b = photo("tree/sub/b.jpg");
  // Links back up the tree and across it would walk forever, or twice.
  ASSERT_EQ(::symlink(dir.file("tree").c_str(), dir.file("tree/sub/up").c_str()), 0);
  ASSERT_EQ(::symlink(dir.file("tree/sub").c_str(), dir.file("tree/again").c_str()), 0);
  // up leads back to tree and again leads to sub. Neither link is followed, so b is found once,
  // through the real sub folder.
  const AddOutcome outcome = add({dir.file("tree")}, true);
  EXPECT_EQ(outcome.added, 2u);
  EXPECT_EQ(outcome.alreadyListed, 0u);
  EXPECT_EQ(paths(), (std::vector<std::string>{a, b}));
}

// The symbolic link and the hard link both reach a's file. Each counts as already listed instead
// of adding a row, so the list holds the file under the path given first.
TEST_F(InputListTest, TheSameFileUnderAnotherPathIsListedOnceAndCounted) {
  const std::string a = photo("a.jpg");
  const std::string link = dir.file("link.jpg");
  const std::string hard = dir.file("hard.jpg");
  ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
  ASSERT_EQ(::link(a.c_str(), hard.c_str()), 0);
  const AddOutcome outcome = add({a, link, hard}, false);
  EXPECT_EQ(outcome.added, 1u);
  EXPECT_EQ(outcome.alreadyListed, 2u);
  EXPECT_EQ(AddStatusText(strings, outcome), "1 added, 2 already listed");
  EXPECT_EQ(paths(), std::vector<std::string>{a});
}

TEST_F(InputListTest, DotsAndBlanksAroundAPathAreResolvedToTheFileTheyName) {
  const std::string a = photo("one/a.jpg");
  const std::string b = photo("two/deep/b.jpg");
  const std::string spaced = photo("one/ c.jpg");
  // Through a link, ".." climbs out of the link's target, not out of the
  // folder the link is in: the path the system resolves is listed.
  ASSERT_EQ(::symlink(dir.file("two/deep/").c_str(), dir.file("one/link").c_str()), 0);
  photo("two/x.jpg");
  struct Case {
    std::string given;
    std::string listed;
  };
  const Case cases[] = {
      {dir.file("one/../one/./a.jpg"), a},
      {"one//a.jpg", a},
      {dir.file("one/link/../x.jpg"), dir.file("two/x.jpg")},
      {"  " + b + " \t", b},
      {spaced, spaced},  // a name that begins with a blank keeps it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    InputList fresh;
    EXPECT_EQ(add(fresh, {c.given}, false).added, 1u);
    EXPECT_EQ(paths(fresh), std::vector<std::string>{c.listed});
  }
  // A folder given with dots is the base of its photos without them.
  const AddOutcome folder = add({dir.file("two/./deep/../deep/")}, false);
  // two/deep holds only b.jpg, and the walk is flat, so one photo is added.
  EXPECT_EQ(folder.added, 1u);
  EXPECT_EQ(list.files()[0].baseFolder, dir.file("two/deep/"));
}

TEST_F(InputListTest, ARemovedFileMayComeBackAndTheRestKeepTheirOrder) {
  const std::string a = photo("a.jpg");
  const std::string b = photo("b.jpg");
  const std::string c = photo("c.jpg");
  const std::string d = photo("d.jpg");
  add({a, b, c, d}, false);
  // Rows before the first removed one stay as they were.
  list.remove({2});
  EXPECT_EQ(paths(), (std::vector<std::string>{a, b, d}));
  // From a, b, d, indices 0 and 2 remove a and d. Index 7 is past the end and has no effect.
  list.remove({0, 2, 7});
  EXPECT_EQ(paths(), std::vector<std::string>{b});
  // Removed files are not remembered: c and a are added again, after b.
  EXPECT_EQ(add({c, a}, false).added, 2u);
  EXPECT_EQ(paths(), (std::vector<std::string>{b, c, a}));
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(add({b}, false).added, 1u);
}

TEST_F(InputListTest, ARelativePathIsTakenFromTheFolderGiven) {
  const std::string a = photo("a.jpg");
  // The relative name resolves against dir.path(), the base add() passes to takePath.
  const AddOutcome outcome = add({"a.jpg"}, false);
  EXPECT_EQ(outcome.added, 1u);
  EXPECT_EQ(paths(), std::vector<std::string>{a});
}

TEST_F(InputListTest, AnExportedListImportsToTheSameFiles) {
  const std::string a = photo("one/a b.jpg");
  // One name is UTF-8 and the other is the same word in single-byte Latin-1. Both round-trip
  // through the list file as two separate files.
  const std::string b = photo("two/\xC3\xA9t\xC3\xA9.jpg");
  const std::string latin = photo("two/\xE9t\xE9.jpg");
  const std::string folded = photo("line\nbreak.jpg");
  add({a, b, latin, folded}, false);
  ASSERT_EQ(list.files().size(), 4u);

  // FormatListFile returns the text and how many paths went into it. The path holding a line break
  // is left out.
  const auto [content, written] = FormatListFile(list.files());
  EXPECT_EQ(written, 3u) << "a path with a line break cannot be written as a line";
  const std::string listFile = dir.write("lists/list.txt", content);
  InputList imported;
  const AddOutcome outcome = add(imported, {}, false, listFile);
  EXPECT_EQ(outcome.added, 3u);
  EXPECT_EQ(paths(imported), (std::vector<std::string>{a, b, latin}));
  EXPECT_EQ(ImportStatusText(strings, outcome), "Import complete, new files added: 3");
}

TEST_F(InputListTest, AListFileIsReadSafelyWhateverItHolds) {
  const std::string a = photo("photos/a.jpg");
  const std::string b = photo("photos/b.jpg");
  struct Case {
    const char* name;
    std::string content;
    size_t added;
    Skips skipped;
  };
  // The relative line resolves from the list file's own folder: lists/../photos/a.jpg is
  // photos/a.jpg. Blank and blank-only lines are skipped without being counted. A NUL anywhere on
  // a line makes that whole line a single NotAPath, so a path after it on the same line is not
  // added.
  const Case cases[] = {
      // A NUL byte alone on a line once read as the list's own folder and
      // walked it without end.
      {"a NUL line", std::string("\0\n", 2) + a + "\n", 1, {{SkipReason::NotAPath, 1}}},
      {"a NUL inside a path", a.substr(0, 5) + std::string(1, '\0') + a + "\n", 0,
       {{SkipReason::NotAPath, 1}}},
      {"a byte-order mark", "\xEF\xBB\xBF" + a + "\r\n" + b + "\r\n", 2, {}},
      {"relative lines and blanks", "\n  \n../photos/a.jpg\n\t\n", 1, {}},
      {"missing folders", "/nowhere/1/\n/nowhere/2/\n/nowhere/3/\n", 0,
       {{SkipReason::NotFound, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputList into;
    // Each case overwrites the same list file and merges into a fresh list, with subfolders on.
    const AddOutcome outcome = add(into, {}, true, dir.write("lists/list.txt", c.content));
    EXPECT_EQ(outcome.added, c.added);
    EXPECT_EQ(outcome.skipped, c.skipped);
  }
  // Past the lines a list may give, the rest are counted and not read.
  InputList bounded;
  // With a limit of two lines, /x and /y count as ListFull, not NotFound, which shows they were
  // never resolved.
  const AddOutcome cut =
      add(bounded, {}, false, dir.write("lists/long.txt", a + "\n" + b + "\n/x\n/y\n"), 2);
  EXPECT_EQ(cut.added, 2u);
  EXPECT_EQ(cut.skipped, (Skips{{SkipReason::ListFull, 2}}));
  EXPECT_EQ(AddStatusText(strings, cut), "2 added, 2 skipped: the list is full");
  // A list that cannot be read is named for its message.
  InputList none;
  // A list file that was never written cannot be read, so its path is recorded for the message.
  const AddOutcome unreadable = add(none, {}, false, dir.file("lists/none.txt"));
  EXPECT_EQ(unreadable.unreadableLists, std::vector<std::string>{dir.file("lists/none.txt")});
}

// merge is called directly. Each item gets its own identity, whose second part is an ino_t, so
// none is a duplicate. kMaxListedFiles+3 items leave exactly 3 as ListFull, and removing one row
// frees room again.
TEST_F(InputListTest, TheListHoldsItsBoundAndCountsWhatIsBeyond) {
  std::vector<IntakeItem> items(kMaxListedFiles + 3);
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].file.path = "/p/" + std::to_string(i) + ".jpg";
    items[i].identity = {1, static_cast<ino_t>(i)};
  }
  AddOutcome outcome;
  list.merge(items, outcome);
  EXPECT_EQ(outcome.added, kMaxListedFiles);
  EXPECT_EQ(outcome.skipped, (Skips{{SkipReason::ListFull, 3}}));
  EXPECT_TRUE(list.full());
  list.remove({0});
  EXPECT_FALSE(list.full());
}

// Lines may end in LF or CRLF, and the last line may lack an ending. A leading byte-order mark is
// dropped. Blank-only lines are dropped, but the blanks around a path are kept, and relative paths
// pass through as written.
TEST(ListFile, LinesAreReadAsAnEditorWritesThem) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"/a.jpg", {"/a.jpg"}},
      {"/a.jpg\r\n/b c.jpg\r\n", {"/a.jpg", "/b c.jpg"}},
      {"\n  \n/a.jpg\n\t\n", {"/a.jpg"}},
      {"\xEF\xBB\xBF/a.jpg\n", {"/a.jpg"}},
      {" /a.jpg \n", {" /a.jpg "}},  // the blanks are the intake's to judge
      {"photos/a.jpg\n../b.jpg\n", {"photos/a.jpg", "../b.jpg"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    ForEachListLine(c.content, [&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, c.lines) << c.content;
  }
}

// .txt is added only when the last component has no extension. A dot in a folder name doesn't
// count, and a name that starts with a dot, like .list, counts as having none.
TEST(ListFile, AnExportedNameWithoutExtensionGetsTxt) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/photos", "/home/u/photos.txt"},
      {"/home/u/photos.txt", "/home/u/photos.txt"},
      {"/home/u/photos.lst", "/home/u/photos.lst"},
      {"/home/u.v/photos", "/home/u.v/photos.txt"},
      {"/home/u/.list", "/home/u/.list.txt"},
  };
  for (const auto& [chosen, written] : cases) EXPECT_EQ(ListFileName(chosen), written);
}

// A trailing slash or a final "." or ".." leaves the result ending in a slash. ".." above the root
// stays at "/", but a relative path keeps the ".." it cannot resolve.
TEST(ListPaths, TypedPathsAndLexicalDotsAreTidied) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/../c.jpg", "/a/c.jpg"}, {"/a//b/./c.jpg", "/a/b/c.jpg"}, {"/a/b/", "/a/b/"},
      {"/a/b/..", "/a/"},            {"/..", "/"},                    {"a/../../b", "../b"},
      {"/a/b/.", "/a/b/"},
  };
  for (const auto& [path, tidy] : cases) EXPECT_EQ(LexicalPath(path), tidy) << path;
}

// Only Handed after Handed is told together, and only for 0 to 999 ms. 1000 ms and a negative gap
// both keep the batches apart.
TEST(ListStatus, HandedBatchesInQuickSuccessionAreToldTogether) {
  struct Case {
    BatchSource before, next;
    std::chrono::milliseconds since;
    bool together;
  };
  const Case cases[] = {
      {BatchSource::Handed, BatchSource::Handed, 10ms, true},
      {BatchSource::Handed, BatchSource::Handed, 999ms, true},
      {BatchSource::Handed, BatchSource::Handed, 1000ms, false},
      {BatchSource::Dropped, BatchSource::Handed, 10ms, false},
      {BatchSource::Handed, BatchSource::Typed, 10ms, false},
      {BatchSource::Handed, BatchSource::Handed, -5ms, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToldTogether(c.before, c.next, c.since), c.together) << c.since.count();
  }
}

TEST(ListStatus, ProgressSaysWhatWasFoundAndRead) {
  text::StringTable strings = text::BuildStringTable();
  // With no line total the text counts photos and folders. A nonzero total switches to the import
  // wording: (120, 0, 1000, 300) becomes 300 of 1000 lines and 120 photos.
  EXPECT_EQ(IntakeProgressText(strings, 120, 35, 0, 0),
            "Looking for photos: 120 found, 35 folders searched");
  EXPECT_EQ(IntakeProgressText(strings, 120, 0, 1000, 300),
            "Importing: 300 of 1000 lines read, 120 photos found");
}

TEST(ListRows, ShowTheNameAndItsFolder) {
  // The split falls after the last slash. A path without a slash gives an empty folder text.
  EXPECT_EQ(RowTexts({"/photos/2026/a.jpg", "", ""}),
            (std::pair<std::string, std::string>{"a.jpg", "/photos/2026/"}));
  EXPECT_EQ(RowTexts({"a.jpg", "", ""}), (std::pair<std::string, std::string>{"a.jpg", ""}));
}

}  // namespace
}  // namespace kelvaro::desktop
