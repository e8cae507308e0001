/*
 * Tests how pictures from a theme archive reach the fixture's image store: a slot takes the entry
 * that theme.cfg names or the default "Name_Size.png", refused entries leave the slot as it was,
 * and a missing or unreadable theme is handled without losing pictures. Each test writes an
 * archive into the temporary gfx/ folder with writeTheme, then calls load, which scans that
 * folder, so the archive must exist before load runs. Results are read through menu, toolbar and
 * button and compared as colours against kMarker, which every slot holds before the first load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "desktop/theme_fixture.h"
#include "desktop/zip_reader.h"

namespace kelvaro::desktop {
namespace {

using testing::Colour;
using testing::Png;

// Colour compares the whole ARGB word, so kGrey's half alpha (0x80) is part of every comparison it
// appears in.
constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff,
                        kGrey = 0x80808080, kWhite = 0xffffffff;

// Adds nothing to ThemeTest; each test starts with kMarker in every slot.
class ThemeLoadTest : public testing::ThemeTest {};

TEST_F(ThemeLoadTest, TakesNamedEntriesAndDefaultNames) {
  // New is named in theme.cfg, while Exit has only default names; at size code 2 the menu takes
  // the 16-pixel entry and the toolbar the 32-pixel one.
  writeTheme("dark", {{"theme.cfg", "[Theme]\r\nName=Dark\r\n[Icons]\r\nNew=icons/new.png\r\n"},
                      {"icons/new.png", Png(20, 20, kRed)},
                      {"Exit_16.png", Png(16, 16, kGreen)},
                      {"Exit_32.png", Png(32, 32, kBlue)}});
  load("dark", 2);
  EXPECT_EQ(theme_, "dark");
  // One entry serves the menu and the toolbar picture.
  EXPECT_EQ(Colour(menu("New")), kRed);
  EXPECT_EQ(Colour(toolbar("New")), kRed);
  EXPECT_EQ(menu("New").width, 20);
  EXPECT_EQ(Colour(menu("Exit")), kGreen);
  EXPECT_EQ(Colour(toolbar("Exit")), kBlue);
  EXPECT_EQ(toolbar("Exit").width, 32);
  // What the theme lacks keeps its picture.
  EXPECT_EQ(Colour(menu("Copy")), kMarker);
  EXPECT_EQ(Colour(button("Convert")), kMarker);
}

TEST_F(ThemeLoadTest, ButtonsComeFromTheirSectionOrTheir16PixelName) {
  writeTheme("b", {{"theme.cfg", "[Buttons]\r\nConvert=big/Convert.png\r\nInFiles=files.gif\r\n"},
                   {"big/Convert.png", Png(64, 64, kRed)},
                   {"InFiles_16.png", Png(16, 16, kGreen)},
                   {"files.gif", Png(48, 48, kBlue)}});
  load("b");
  EXPECT_EQ(Colour(button("Convert")), kRed);
  // files.gif fails the ".png" test, so the named value is dropped and InFiles_16.png is used
  // instead.
  EXPECT_EQ(Colour(button("InFiles")), kGreen);  // not a .png name: the default applies
  EXPECT_EQ(Colour(button("InFolder")), kMarker);
  // The [Buttons] section fills only the button table; the menu slot of the same name is
  // untouched.
  EXPECT_EQ(Colour(menu("Convert")), kMarker);
}

TEST_F(ThemeLoadTest, PictureNamesMatchExactlyWhileTheirPngTestIgnoresCase) {
  writeTheme("c", {{"theme.cfg", "[Icons]\r\nNew=pics/New.PNG\r\nCopy=pics/copy.PNG\r\n"},
                   {"pics/New.PNG", Png(16, 16, kRed)},
                   {"pics/copy.png", Png(16, 16, kGreen)},
                   {"Copy_16.png", Png(16, 16, kBlue)},
                   {"exit_16.png", Png(16, 16, kBlue)}});
  load("c");
  EXPECT_EQ(Colour(menu("New")), kRed);
  // The ".PNG" ending passes the case-blind test, but "pics/copy.PNG" matches no entry exactly,
  // and Copy_16.png does not stand in for a named miss.
  EXPECT_EQ(Colour(menu("Copy")), kMarker);  // named, but no entry of exactly that name
  EXPECT_EQ(Colour(menu("Exit")), kMarker);  // entry names keep their letter case
}

TEST_F(ThemeLoadTest, FlagsChooseTheTablesAndTheToolbarSizeFollowsTheSizeCode) {
  std::vector<artwork::ZipEntry> entries;
  const std::pair<int, std::uint32_t> sizes[] = {
      {16, kRed}, {24, kGreen}, {32, kBlue}, {48, kGrey}, {64, kWhite}};
  for (const auto& [size, colour] : sizes) {
    entries.push_back({"Help_" + std::to_string(size) + ".png", Png(size, size, colour)});
  }
  writeTheme("sizes", entries);
  const std::pair<int, std::uint32_t> cases[] = {
      {0, kRed}, {1, kGreen}, {2, kBlue}, {3, kGrey}, {4, kWhite}, {5, kRed}, {-3, kRed}};
  for (const auto& [code, colour] : cases) {
    // With these flags only the toolbar table is loaded, so the menu slot never leaves kMarker;
    // codes 5 and -3 fall back to 16 pixels, as ToolbarPixelSize does.
    load("sizes", code, ThemeFlags{false, false, true});
    EXPECT_EQ(Colour(toolbar("Help")), colour) << code;
    EXPECT_EQ(Colour(menu("Help")), kMarker) << code;
  }
}

TEST_F(ThemeLoadTest, ASecondThemeLeavesTheFirstOnesPicturesWhereItHasNone) {
  writeTheme("full", {{"New_16.png", Png(16, 16, kRed)}, {"Exit_16.png", Png(16, 16, kRed)}});
  writeTheme("thin", {{"Exit_16.png", Png(16, 16, kGreen)}});
  load("full");
  // load does not reset the store, so "thin" replaces only Exit and New keeps the red picture from
  // "full".
  load("thin");
  EXPECT_EQ(Colour(menu("New")), kRed);
  EXPECT_EQ(Colour(menu("Exit")), kGreen);
}

// Entries that must not change a picture: each theme holds a good Exit
// picture and a bad New picture.
TEST_F(ThemeLoadTest, EntriesTooLargeOrUndecodableLeaveTheirSlot) {
  const std::string large = Png(600, 600, 0, true);  // a valid PNG of more than 1 MiB
  ASSERT_GT(large.size(), 1024u * 1024u);
  std::string trailing = Png(16, 16, kRed);
  // A valid 16-pixel PNG padded past 1 MiB: it is refused for the entry's size even though it
  // would decode.
  trailing.append(1024 * 1024, '\0');
  const std::string good = Png(16, 16, kGreen);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"over 1 MiB", large},
      {"over 1 MiB after its end", trailing},
      {"wider than 4096", Png(4097, 1, kRed)},
      {"taller than 4096", Png(1, 4097, kRed)},
      {"not a PNG", "GIF89a, or anything else"},
      {"a cut-off PNG", Png(16, 16, kRed).substr(0, 60)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    // Each case rewrites the same "bad" archive, so every load reads only that case's bytes.
    writeTheme("bad", {{"New_16.png", c.bytes}, {"Exit_16.png", good}});
    // Without this reset, a green Exit left by the previous case would pass the check even if this
    // load failed.
    store_.slots.assign(tables_.slotCount, Picture{1, 1, {kMarker}});
    load("bad");
    EXPECT_EQ(Colour(menu("New")), kMarker) << c.what;
    EXPECT_EQ(Colour(menu("Exit")), kGreen) << c.what;
  }
}

TEST_F(ThemeLoadTest, TakesAPictureUpTo4096PixelsASideAtTheSizeItIsShown) {
  writeTheme("wide", {{"New_16.png", Png(4096, 2, kBlue)}});
  load("wide");
  EXPECT_EQ(menu("New").width, 16);
  // 2 × 16 / 4096 would be below one pixel, yet the height stays 1.
  EXPECT_EQ(menu("New").height, 1);
  EXPECT_EQ(Colour(menu("New")), kBlue);
}

// Sets the uncompressed size that the archive records for an entry, in its
// local header and in the central directory.
void declareSize(const std::string& path, const std::string& entry, std::uint32_t size) {
  std::string zip = support::readFile(path);
  int patched = 0;
  const auto patch = [&](const char* signature, std::size_t nameLengthAt, std::size_t nameAt,
                         std::size_t sizeAt) {
    // Each search resumes 4 bytes past the last match, so every record with the signature is
    // examined.
    for (auto at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 4)) {
      const auto nameLength = static_cast<unsigned char>(zip[at + nameLengthAt]) |
                              static_cast<unsigned char>(zip[at + nameLengthAt + 1]) << 8;
      if (zip.compare(at + nameAt, nameLength, entry) != 0) continue;
      for (int i = 0; i < 4; ++i) zip[at + sizeAt + i] = static_cast<char>(size >> (8 * i));
      ++patched;
    }
  };
  // Zip offsets: local headers keep the name length at 26, the name at 30 and the uncompressed
  // size at 22; central directory records use 28, 46 and 24. Sizes are written little-endian.
  patch("PK\3\4", 26, 30, 22);
  patch("PK\1\2", 28, 46, 24);
  // Exactly one local header and one directory record must name the entry.
  ASSERT_EQ(patched, 2);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
}

TEST_F(ThemeLoadTest, CountsTheBytesItReadsWhateverTheArchiveDeclares) {
  const std::string large = Png(600, 600, 0, true);
  const std::string path = writeTheme("liar", {{"New_16.png", large}});
  declareSize(path, "New_16.png", 1000);
  auto zip = ZipReader::Open(path);
  ASSERT_TRUE(zip);
  const auto entry = zip->next();
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->size, 1000);  // the lie is what the archive tells
  // The real data is over 1 MiB despite the declared 1000, so readAll fails by counting the bytes
  // it actually inflates.
  EXPECT_FALSE(zip->readAll(1024 * 1024));

  load("liar");
  EXPECT_EQ(Colour(menu("New")), kMarker);
}

TEST_F(ThemeLoadTest, FallsBackToTheLastThemeWhenTheSelectedOneIsGone) {
  writeTheme("alpha", {{"New_16.png", Png(16, 16, kRed)}});
  writeTheme("zeta", {{"New_16.png", Png(16, 16, kGreen)}});
  load("gone");
  // "gone" is not found, so the last theme by identifier, "zeta" after "alpha", is chosen and
  // written back to theme_.
  EXPECT_EQ(theme_, "zeta");
  EXPECT_EQ(Colour(menu("New")), kGreen);
}

TEST_F(ThemeLoadTest, KeepsEveryPictureWhenNoThemeCanBeRead) {
  load("handdrawn");  // no themes at all
  EXPECT_EQ(theme_, "handdrawn");
  // An archive that exists but is no readable zip file is no reason to switch.
  dir_.write("gfx/empty.zip", "");
  dir_.write("gfx/text.zip", "not a zip archive");
  // A directory named like an archive is another case of an archive that exists but cannot be
  // read.
  std::filesystem::create_directories(dir_.file("gfx/folder.zip"));
  for (const char* theme : {"empty", "text", "folder"}) {
    load(theme);
    EXPECT_EQ(theme_, theme);
  }
  for (const Picture& picture : store_.slots) EXPECT_EQ(Colour(picture), kMarker);
}

TEST_F(ThemeLoadTest, FindsEntriesWithNamesBeyondAscii) {
  // The name in theme.cfg and the entry name are the same UTF-8 bytes, so the exact match
  // succeeds.
  writeTheme("u", {{"theme.cfg", "[Icons]\r\nNew=bilder/n\xc3\xa4u.png\r\n"},
                   {"bilder/n\xc3\xa4u.png", Png(16, 16, kRed)}});
  load("u");
  EXPECT_EQ(Colour(menu("New")), kRed);
}

}  // namespace
}  // namespace kelvaro::desktop
