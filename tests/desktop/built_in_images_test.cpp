/*
 * Checks the pictures the program draws for itself and the theme archives shipped beside it.
 * LoadBuiltInImages fills one ImageStore slot for each slot that MakeIconTables counts. The first
 * test checks the banner and its double-size version, the button and menu sizes, and that each
 * menu icon is unique and is shared with the toolbar. The theme tests read every archive named in
 * the build's list into a map of entry names to bytes. They check the icon and button files each
 * theme must hold, the edges of the hand-drawn Convert picture, and the names ScanThemes finds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "desktop/picture.h"
#include "desktop/theme_fixture.h"
#include "desktop/zip_reader.h"

namespace kelvaro::desktop {
namespace {

// A drawing with a shape: opaque pixels and see-through ones.
bool hasTransparentAndOpaquePixels(const Picture& picture) {
  // A pixel with alpha below 0x80 counts as see-through and one with alpha exactly 0xff counts as
  // opaque; a half-opaque pixel such as 0xc0 counts as neither.
  bool clear = false, solid = false;
  for (std::uint32_t p : picture.argb) {
    clear = clear || (p >> 24) < 0x80;
    solid = solid || (p >> 24) == 0xff;
  }
  return clear && solid;
}

// Compares every pixel with the first one, so a single differing pixel makes the picture count as
// more than one colour.
bool allOneColour(const Picture& picture) {
  for (std::uint32_t p : picture.argb) {
    if (p != picture.argb.front()) return false;
  }
  return true;
}

TEST(LoadBuiltInImages, FillsEverySlotWithADrawingOfItsSize) {
  const IconTables tables = MakeIconTables();
  ImageStore store;
  LoadBuiltInImages(tables, store);
  ASSERT_EQ(store.slots.size(), static_cast<std::size_t>(tables.slotCount));

  EXPECT_EQ(store.aboutBanner.width, 360);
  EXPECT_EQ(store.aboutBanner.height, 40);
  // Every pixel of the banner must be fully opaque, with alpha 0xff in the top byte.
  for (std::uint32_t p : store.aboutBanner.argb) ASSERT_EQ(p >> 24, 0xffu);
  EXPECT_FALSE(allOneColour(store.aboutBanner));
  // Drawn again at twice the size for screens that scale: the same picture
  // with twice the pixels, not the small one enlarged.
  ASSERT_EQ(store.largeAboutBanner.width, 720);
  ASSERT_EQ(store.largeAboutBanner.height, 80);
  // sameAsEnlarged counts pixels that exactly match a 2x nearest-neighbour enlargement of the
  // small banner; alike counts pixels within 48 on each colour channel.
  int sameAsEnlarged = 0, alike = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 720; ++x) {
      const std::uint32_t large = store.largeAboutBanner.argb[y * 720 + x];
      // Halving both coordinates finds the small pixel that an enlargement would copy: large (x 7,
      // y 5) maps to small (3, 2), at index 2 * 360 + 3.
      const std::uint32_t small = store.aboutBanner.argb[(y / 2) * 360 + x / 2];
      sameAsEnlarged += large == small;
      const auto near = [](std::uint32_t a, std::uint32_t b, int shift) {
        // Shifts 16, 8 and 0 pick the red, green and blue bytes; alpha is not compared.
        return std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) <= 48;
      };
      alike += near(large, small, 16) && near(large, small, 8) && near(large, small, 0);
    }
  }
  // The bound is 90% of the 57,600 pixels, which is 51,840: most pixels must be alike, but fewer
  // than that many may be exact copies.
  EXPECT_GT(alike, 720 * 80 * 9 / 10);          // the same picture
  EXPECT_LT(sameAsEnlarged, 720 * 80 * 9 / 10);  // with finer detail

  // Each button name with the width and height its square picture must have.
  const std::pair<std::string_view, int> buttons[] = {{"Convert", 64}, {"InFiles", 48}, {"InFolder", 48}};
  for (const auto& [name, size] : buttons) {
    const auto icon = std::find_if(tables.buttons.begin(), tables.buttons.end(),
                                   [&](const IconSlot& s) { return s.name == name; });
    ASSERT_NE(icon, tables.buttons.end());
    // The tables give a slot index into store.slots, not the picture itself.
    const Picture& picture = store.slots[icon->slot];
    EXPECT_EQ(picture.width, size) << name;
    EXPECT_EQ(picture.height, size) << name;
    EXPECT_TRUE(hasTransparentAndOpaquePixels(picture)) << name;
  }
  // Equal pixel vectors collapse into one set element, so a set as large as the menu list proves
  // that no two icons repeat.
  std::set<std::vector<std::uint32_t>> distinct;
  for (std::size_t i = 0; i < tables.menus.size(); ++i) {
    const Picture& menu = store.slots[tables.menus[i].slot];
    EXPECT_EQ(menu.width, 16) << tables.menus[i].name;
    EXPECT_EQ(menu.height, 16) << tables.menus[i].name;
    EXPECT_TRUE(hasTransparentAndOpaquePixels(menu)) << tables.menus[i].name;
    // toolbar[i] is read at the same index as menus[i], and its slot must hold exactly the same
    // pixels.
    EXPECT_EQ(store.slots[tables.toolbar[i].slot].argb, menu.argb) << tables.menus[i].name;
    distinct.insert(menu.argb);
  }
  EXPECT_EQ(distinct.size(), tables.menus.size());  // no two icons look the same
}

// The themes the build ships beside the program.
std::vector<std::string> shippedArchives() {
  std::vector<std::string> paths;
  // The build passes every path as one string separated by '|', so "a.zip|b.zip" gives two paths;
  // an empty string gives none.
  std::stringstream list(KELVARO_THEME_ARCHIVES);
  for (std::string path; std::getline(list, path, '|');) paths.push_back(path);
  return paths;
}

TEST(ShippedThemes, HoldEveryIconAtEverySizeAndTheButtonsTheyName) {
  const auto archives = shippedArchives();
  ASSERT_FALSE(archives.empty());
  const IconTables tables = MakeIconTables();
  for (const std::string& path : archives) {
    SCOPED_TRACE(path);
    auto zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    std::map<std::string, std::string> entries;
    // Each entry is read whole, capped at 1 MiB. A file later looked up with operator[] but absent
    // from the archive reads as an empty string, so PictureFromPng fails on it.
    while (const auto entry = zip->next()) {
      const auto data = zip->readAll(1024 * 1024);
      ASSERT_TRUE(data) << entry->name;
      entries[entry->name] = *data;
    }
    const std::string& config = entries["theme.cfg"];
    EXPECT_FALSE(ReadThemeValue(config, "Theme", "Name").empty());
    for (const IconSlot& icon : tables.menus) {
      for (int size : {16, 24, 32, 48, 64}) {
        // The name is the icon name, its size and ".png", for example "Convert_16.png".
        const std::string name = std::string(icon.name) + "_" + std::to_string(size) + ".png";
        const auto picture = PictureFromPng(entries[name], 4096);
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->width, size) << name;
        EXPECT_EQ(picture->height, size) << name;
      }
    }
    const std::pair<std::string_view, int> buttons[] = {{"Convert", 64}, {"InFiles", 48}, {"InFolder", 48}};
    for (const auto& [button, size] : buttons) {
      // theme.cfg names the file for each button under its "Buttons" section.
      const std::string name = ReadThemeValue(config, "Buttons", button);
      const auto picture = PictureFromPng(entries[name], 4096);
      ASSERT_TRUE(picture) << button << " " << name;
      EXPECT_EQ(picture->width, size) << name;
      // Twice the size beside it, for screens that scale by 2.
      const std::string twice = name.substr(0, name.size() - 4) + "@2x.png";
      const auto larger = PictureFromPng(entries[twice], 4096);
      ASSERT_TRUE(larger) << twice;
      EXPECT_EQ(larger->width, 2 * size) << twice;
    }
  }
}

TEST(ShippedThemes, TheHandDrawnConvertPictureKeepsClearOfItsRightAndBottomEdges) {
  // Its layers and arrow once reached the edges at 16 and 24 pixels and
  // looked cut off there.
  const auto archives = shippedArchives();
  const auto handdrawn = std::find_if(archives.begin(), archives.end(), [](const std::string& p) {
    return p.ends_with("/handdrawn.zip");
  });
  ASSERT_NE(handdrawn, archives.end());
  auto zip = ZipReader::Open(*handdrawn);
  ASSERT_TRUE(zip);
  std::map<std::string, std::string> entries;
  while (const auto entry = zip->next()) {
    // Only the Convert pictures are kept; other entries are skipped without being read.
    if (entry->name.starts_with("Convert_")) entries[entry->name] = *zip->readAll(1024 * 1024);
  }
  for (int size : {16, 24, 32, 48, 64}) {
    const std::string name = "Convert_" + std::to_string(size) + ".png";
    const auto picture = PictureFromPng(entries[name], 4096);
    ASSERT_TRUE(picture) << name;
    std::uint32_t edge = 0;  // the most opaque pixel of the right column and bottom row
    for (int i = 0; i < size; ++i) {
      // Index i * size + size - 1 is row i of the right column, and (size - 1) * size + i is
      // column i of the bottom row; shifting by 24 keeps only the alpha.
      edge = std::max({edge, picture->argb[i * size + size - 1] >> 24,
                       picture->argb[(size - 1) * size + i] >> 24});
    }
    // Even the most opaque edge pixel may have alpha of at most 0x20 out of 0xff.
    EXPECT_LE(edge, 0x20u) << name;
  }
}

TEST(ShippedThemes, AreFoundAndNamedBesideTheProgram) {
  const auto archives = shippedArchives();
  ASSERT_FALSE(archives.empty());
  // Scans the folder of the first archive, with a trailing slash; the size check below fails if
  // any archive lies elsewhere.
  const std::string folder = std::filesystem::path(archives.front()).parent_path().string() + "/";
  const ThemeTable themes = ScanThemes(ThemeFolders{{folder}});
  // at() throws when the key is missing, which fails the test instead of adding an empty entry.
  EXPECT_EQ(themes.at("handdrawn"), "Hand-drawn");
  // The "tango" theme is checked only when the build ships more than one archive.
  if (archives.size() > 1) {
    EXPECT_EQ(themes.at("tango"), "Tango");
  }
  EXPECT_EQ(themes.size(), archives.size());
}

}  // namespace
}  // namespace kelvaro::desktop
