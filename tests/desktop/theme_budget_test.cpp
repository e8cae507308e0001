// What a theme archive may cost, whatever it holds: the pictures decoded at
// the size they are shown, one budget for the whole archive, bounded walks
// of its entries, and the theme's larger pictures on screens that scale.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>

#include "desktop/raw_zip.h"
#include "desktop/theme_fixture.h"
#include "desktop/zip_reader.h"
#include "engine/child_process.h"

namespace kelvaro::desktop {
namespace {

using testing::Colour;
using testing::Png;
using testing::RawZip;

constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff,
                        kGrey = 0xff808080, kWhite = 0xffffffff;

// Kilobytes the peak resident memory of this process grew by during body.
long peakGrowthKiB(const std::function<void()>& body) {
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  body();
  getrusage(RUSAGE_SELF, &after);
  return after.ru_maxrss - before.ru_maxrss;
}

class ThemeBudgetTest : public testing::ThemeTest {
 protected:
  void writeRaw(const std::string& identifier, const std::string& bytes) {
    std::filesystem::create_directories(dir_.file("gfx/"));
    dir_.write("gfx/" + identifier + ".zip", bytes);
  }

  // The theme.cfg that names an entry of its own for every slot of every
  // table ("b0.png", "i0.png", ...), or the one entry `everyName` for all.
  std::string namingConfig(const std::string& everyName = "") const {
    std::string config = "[Theme]\r\nName=Hostile\r\n[Buttons]\r\n";
    int n = 0;
    for (const IconSlot& icon : tables_.buttons) {
      config += std::string(icon.name) + "=" +
                (everyName.empty() ? "b" + std::to_string(n++) + ".png" : everyName) + "\r\n";
    }
    config += "[Icons]\r\n";
    n = 0;
    for (const IconSlot& icon : tables_.menus) {
      config += std::string(icon.name) + "=" +
                (everyName.empty() ? "i" + std::to_string(n++) + ".png" : everyName) + "\r\n";
    }
    return config;
  }

  int slotsWithMarker() const {
    int count = 0;
    for (const Picture& picture : store_.slots) count += Colour(picture) == kMarker;
    return count;
  }

  ThemeLoadReport report_;
};

// A picture of 4096 x 4096 pixels in one colour: about 50 kB of PNG.
const std::string& hugePicture() {
  static const std::string png = Png(4096, 4096, kBlue);
  return png;
}

TEST_F(ThemeBudgetTest, APictureIsDecodedAtTheSizeItIsShownTimesTheScale) {
  writeTheme("sizes", {{"New_16.png", Png(256, 256, kRed)},
                       {"Exit_32.png", Png(100, 50, kGreen)},
                       {"Copy_16.png", Png(10, 12, kBlue)}});
  load("sizes", 2);
  EXPECT_EQ(menu("New").width, 16);
  EXPECT_EQ(menu("New").height, 16);
  EXPECT_EQ(Colour(menu("New")), kRed);
  EXPECT_EQ(toolbar("Exit").width, 32);
  EXPECT_EQ(toolbar("Exit").height, 16);
  EXPECT_EQ(Colour(toolbar("Exit")), kGreen);
  // A picture smaller than its place keeps its own size.
  EXPECT_EQ(menu("Copy").width, 10);
  EXPECT_EQ(menu("Copy").height, 12);

  LoadThemeImages(ThemeFlags{}, folders_, ScanThemes(folders_), theme_, 2, tables_, store_, 2);
  EXPECT_EQ(menu("New").width, 32);
  EXPECT_EQ(toolbar("Exit").width, 64);
  EXPECT_EQ(toolbar("Exit").height, 32);
}

TEST_F(ThemeBudgetTest, ThePicturesAreAveragedWithTheirAlpha) {
  // Left half opaque red, right half transparent green: made smaller, the
  // transparent pixels lend no colour and half the coverage.
  std::vector<std::uint32_t> pixels(64 * 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) pixels[y * 64 + x] = x < 32 ? kRed : 0x0000ff00;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 64;
  image.height = 64;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::string png(size, '\0');
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr));
  png.resize(size);

  const auto whole = PictureFromPngToFit(png, 4096, 1);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->width, 1);
  EXPECT_EQ(whole->argb[0], 0x80ff0000u);
  const auto halves = PictureFromPngToFit(png, 4096, 2);
  ASSERT_TRUE(halves);
  EXPECT_EQ(halves->argb[0], kRed);
  EXPECT_EQ(halves->argb[1] >> 24, 0u);
  // At its own size or larger: the pixels exactly (a pixel with no alpha
  // has no colour to compare).
  const auto same = PictureFromPngToFit(png, 4096, 64);
  const auto plain = PictureFromPng(png, 4096);
  ASSERT_TRUE(same && plain);
  ASSERT_EQ(same->argb.size(), plain->argb.size());
  for (std::size_t i = 0; i < same->argb.size(); ++i) {
    if (plain->argb[i] >> 24 == 0) {
      ASSERT_EQ(same->argb[i] >> 24, 0u) << i;
    } else {
      ASSERT_EQ(same->argb[i], plain->argb[i]) << i;
    }
  }
}

TEST_F(ThemeBudgetTest, OnePictureNamedForEverySlotIsDecodedOnceAndSmall) {
  // The 4096 x 4096 picture named for every slot: decoded whole it is
  // 64 MiB, and each slot used to hold a copy of it (4.8 GB).
  writeTheme("one", {{"theme.cfg", namingConfig("big.png")}, {"big.png", hugePicture()}});
  theme_ = "one";
  const auto child = support::inChild([&] {
    const long grown = peakGrowthKiB([&] {
      LoadThemeImages(ThemeFlags{}, folders_, ScanThemes(folders_), theme_, 2, tables_, store_, 1,
                      &report_);
    });
    bool small = true;
    for (const Picture& picture : store_.slots) {
      small = small && picture.width <= kButtonPictureSize && picture.height <= kButtonPictureSize &&
              Colour(picture) == kBlue;
    }
    std::fprintf(stderr, "grew %ld KiB, %d decoded\n", grown, report_.picturesDecoded);
    return grown < 100 * 1024 && report_.picturesDecoded == 1 && small;
  });
  EXPECT_EQ(child, support::ChildResult::True);
}

TEST_F(ThemeBudgetTest, AnArchiveOfPicturesAtTheCapStopsAtItsBudget) {
  // Every slot names a picture of its own, each 4096 x 4096 pixels: past the
  // archive's budget of decoded pixels the slots keep their pictures.
  std::vector<artwork::ZipEntry> entries{{"theme.cfg", namingConfig()}};
  for (std::size_t i = 0; i < tables_.buttons.size(); ++i) {
    entries.push_back({"b" + std::to_string(i) + ".png", hugePicture()});
  }
  for (std::size_t i = 0; i < tables_.menus.size(); ++i) {
    entries.push_back({"i" + std::to_string(i) + ".png", hugePicture()});
  }
  writeTheme("capped", entries);
  theme_ = "capped";
  const auto child = support::inChild([&] {
    const long grown = peakGrowthKiB([&] {
      LoadThemeImages(ThemeFlags{}, folders_, ScanThemes(folders_), theme_, 2, tables_, store_, 1,
                      &report_);
    });
    const int kept = slotsWithMarker();
    std::fprintf(stderr, "grew %ld KiB, %d decoded, %d over budget, %d slots kept\n", grown,
                 report_.picturesDecoded, report_.overBudget, kept);
    return grown < 100 * 1024 && report_.decodedPixels <= kMaxThemePixels &&
           report_.picturesDecoded >= 1 && report_.overBudget > 0 && kept > 0 &&
           kept < tables_.slotCount;
  });
  EXPECT_EQ(child, support::ChildResult::True);
}

TEST_F(ThemeBudgetTest, InflatedBytesOfAllEntriesTogetherAreBounded) {
  // Pictures of 1 MiB each (noise does not compress), one per slot: the
  // archive's inflate budget ends the load long before 47 MiB are read.
  const std::string noisy = Png(500, 500, 0, true);
  ASSERT_LT(noisy.size(), kMaxThemeEntryBytes);
  std::vector<artwork::ZipEntry> entries{{"theme.cfg", namingConfig()}};
  for (std::size_t i = 0; i < tables_.buttons.size(); ++i) {
    entries.push_back({"b" + std::to_string(i) + ".png", noisy});
  }
  for (std::size_t i = 0; i < tables_.menus.size(); ++i) {
    entries.push_back({"i" + std::to_string(i) + ".png", noisy});
  }
  writeTheme("inflated", entries);
  theme_ = "inflated";
  LoadThemeImages(ThemeFlags{}, folders_, ScanThemes(folders_), theme_, 2, tables_, store_, 1,
                  &report_);
  EXPECT_LE(report_.inflatedBytes, kMaxThemeInflatedBytes);
  EXPECT_GT(report_.overBudget, 0);
  EXPECT_GT(slotsWithMarker(), 0);
  EXPECT_GT(report_.picturesDecoded, 0);
}

TEST_F(ThemeBudgetTest, AnArchiveWithoutADirectoryIsNotInflatedToFindItsEntries) {
  // 4 GiB of zeros in 4 MB, its size only after the data, and no central
  // directory: read as a stream, every entry passed over is inflated.
  const std::string zeros = testing::DeflatedZeros(256);
  testing::RawEntry big;
  big.name = "zeros.bin";
  big.method = 8;
  big.flags = 8;
  big.packed = zeros;
  big.size = 0;  // 4 GiB does not fit the field; the stream's end tells
  const std::string cfg = "[Theme]\r\nName=Streamed\r\n";
  writeRaw("streamed", RawZip({big, testing::Stored("theme.cfg", cfg),
                               testing::Stored("New_16.png", Png(16, 16, kRed))},
                              false));
  const ThemeTable themes = ScanThemes(folders_);
  LoadThemeImages(ThemeFlags{}, folders_, themes, theme_ = "streamed", 2, tables_, store_);
  // Not a zip archive that the program reads: the identifier names it.
  EXPECT_EQ(themes.at("streamed"), "streamed");
  EXPECT_EQ(Colour(menu("New")), kMarker);
}

TEST_F(ThemeBudgetTest, EntriesNotAskedForAreSkippedWithoutInflating) {
  // The same zeros in an archive with its directory: the entry is passed
  // over by seeking, and the theme works.
  testing::RawEntry big;
  big.name = "zeros.bin";
  big.method = 8;
  big.packed = testing::DeflatedZeros(127);
  big.size = 127u << 24;
  const std::string cfg = "[Theme]\r\nName=Seeking\r\n";
  writeRaw("seeking", RawZip({big, testing::Stored("theme.cfg", cfg),
                              testing::Stored("New_16.png", Png(16, 16, kRed))}));
  // Inflating the zeros to pass them would spend the archive's budget before
  // theme.cfg and the picture.
  const ThemeTable themes = ScanThemes(folders_);
  LoadThemeImages(ThemeFlags{}, folders_, themes, theme_ = "seeking", 2, tables_, store_);
  EXPECT_EQ(themes.at("seeking"), "Seeking");
  EXPECT_EQ(Colour(menu("New")), kRed);
}

TEST_F(ThemeBudgetTest, AnEntryPackedBeyondItsCapIsTooLargeWhateverItGives) {
  // 64 MiB of zeros declared as 100 bytes: the read stops at the entry cap.
  testing::RawEntry liar;
  liar.name = "zeros.png";
  liar.method = 8;
  liar.packed = testing::DeflatedZeros(4);
  liar.size = 100;
  // 8 MiB of deflate blocks that give nothing: the read stops at the packed
  // cap, long before the end.
  testing::RawEntry empty;
  empty.name = "empty.png";
  empty.method = 8;
  empty.packed = testing::EmptyDeflateBlocks(8u << 20);
  empty.size = 0;
  writeRaw("packed", RawZip({liar, empty}));
  ZipBudget budget{uint64_t{1} << 40, uint64_t{1} << 40};
  auto zip = ZipReader::Open(dir_.file("gfx/packed.zip"), &budget);
  ASSERT_TRUE(zip);
  ASSERT_TRUE(zip->next());
  EXPECT_FALSE(zip->readAll(kMaxThemeEntryBytes));
  ASSERT_TRUE(zip->next());
  const uint64_t packedBefore = budget.packedBytes;
  EXPECT_FALSE(zip->readAll(kMaxThemeEntryBytes));
  EXPECT_LE(packedBefore - budget.packedBytes, ZipReader::kMaxEntryPackedBytes);
}

std::vector<testing::RawEntry> manyEntries(int count) {
  std::vector<testing::RawEntry> entries;
  entries.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) entries.push_back(testing::Stored("e" + std::to_string(i), ""));
  entries.push_back(testing::Stored("theme.cfg", "[Theme]\r\nName=Many\r\n"));
  return entries;
}

TEST_F(ThemeBudgetTest, AHundredThousandEntriesAreNotWalked) {
  writeRaw("many", RawZip(manyEntries(100000)));
  const ThemeTable themes = ScanThemes(folders_);
  LoadThemeImages(ThemeFlags{}, folders_, themes, theme_ = "many", 2, tables_, store_);
  EXPECT_EQ(themes.at("many"), "many");  // refused: more entries than the cap
}

TEST_F(ThemeBudgetTest, ArchivesUpToTheEntryCapStillOpen) {
  writeRaw("full", RawZip(manyEntries(static_cast<int>(ZipReader::kMaxEntries) - 1)));
  writeRaw("over", RawZip(manyEntries(static_cast<int>(ZipReader::kMaxEntries))));
  const ThemeTable themes = ScanThemes(folders_);
  EXPECT_EQ(themes.at("full"), "Many");
  EXPECT_EQ(themes.at("over"), "over");
}

TEST_F(ThemeBudgetTest, TheScanIsBoundedInArchivesAndInTheEntriesOfTheirDirectories) {
  // More archives than the scan opens: the first by name are listed.
  const auto identifier = [](std::size_t i) {
    const std::string number = std::to_string(i);
    return "t" + std::string(4 - number.size(), '0') + number;
  };
  const std::string small = RawZip({testing::Stored("theme.cfg", "[Theme]\r\nName=T\r\n")});
  for (std::size_t i = 0; i < kMaxThemeArchives + 20; ++i) writeRaw(identifier(i), small);
  const ThemeTable many = ScanThemes(folders_);
  EXPECT_EQ(many.size(), kMaxThemeArchives);
  EXPECT_EQ(many.rbegin()->first, identifier(kMaxThemeArchives - 1));

  // Archives full to their entry cap (1,000 of them once held the start for
  // 9 s): their directories together end the scan.
  const std::string full =
      RawZip(manyEntries(static_cast<int>(ZipReader::kMaxEntries) - 1));
  std::filesystem::create_directories(dir_.file("full/"));
  const std::size_t fit = kMaxThemeScanEntries / ZipReader::kMaxEntries;
  for (std::size_t i = 0; i < fit + 4; ++i) dir_.write("full/" + identifier(i) + ".zip", full);
  const ThemeTable filled = ScanThemes(ThemeFolders{{dir_.file("full/")}});
  EXPECT_EQ(filled.size(), fit);
  for (const auto& [id, name] : filled) EXPECT_EQ(name, "Many") << id;
}

TEST_F(ThemeBudgetTest, BytesBeforeTheArchiveAreAllowed) {
  std::string archive = "some bytes in front, as a self-extracting archive has" +
                        RawZip({testing::Stored("theme.cfg", "[Theme]\r\nName=Prefixed\r\n")});
  writeRaw("prefixed", archive);
  EXPECT_EQ(ScanThemes(folders_).at("prefixed"), "Prefixed");
}

TEST_F(ThemeBudgetTest, AtScaleTwoTheThemesLargerSizesServe) {
  std::vector<artwork::ZipEntry> entries{
      {"theme.cfg", "[Buttons]\r\nConvert=buttons/Convert.png\r\nInFiles=buttons/in.png\r\n"},
      {"buttons/Convert.png", Png(64, 64, kRed)},
      {"buttons/Convert@2x.png", Png(128, 128, kGreen)},
      {"buttons/in.png", Png(48, 48, kBlue)}};
  const std::pair<int, std::uint32_t> sizes[] = {
      {16, kRed}, {24, kGreen}, {32, kBlue}, {48, kGrey}, {64, kWhite}};
  for (const auto& [size, colour] : sizes) {
    entries.push_back({"Help_" + std::to_string(size) + ".png", Png(size, size, colour)});
  }
  writeTheme("sharp", entries);
  const auto loadAt = [&](int uiSize, int scale) {
    store_.slots.assign(tables_.slotCount, Picture{1, 1, {kMarker}});
    theme_ = "sharp";
    LoadThemeImages(ThemeFlags{}, folders_, ScanThemes(folders_), theme_, uiSize, tables_, store_,
                    scale);
  };
  // At scale 1 the documented names, exactly.
  loadAt(2, 1);
  EXPECT_EQ(Colour(toolbar("Help")), kBlue);
  EXPECT_EQ(Colour(menu("Help")), kRed);
  EXPECT_EQ(Colour(button("Convert")), kRed);
  // At scale 2 the 32-pixel toolbar shows the 64-pixel picture, the menu the
  // 32-pixel one, the button its "@2x" picture.
  loadAt(2, 2);
  EXPECT_EQ(Colour(toolbar("Help")), kWhite);
  EXPECT_EQ(toolbar("Help").width, 64);
  EXPECT_EQ(Colour(menu("Help")), kBlue);
  EXPECT_EQ(menu("Help").width, 32);
  EXPECT_EQ(Colour(button("Convert")), kGreen);
  EXPECT_EQ(button("Convert").width, 128);
  EXPECT_EQ(Colour(button("InFiles")), kBlue);  // no "@2x" beside it
  // Where the theme has nothing large enough, its largest serves.
  loadAt(4, 2);
  EXPECT_EQ(Colour(toolbar("Help")), kWhite);
  loadAt(1, 2);  // 24 pixels: 48 is the smallest at least twice as large
  EXPECT_EQ(Colour(toolbar("Help")), kGrey);
}

TEST_F(ThemeBudgetTest, ALatin1ThemeNameIsReadAsLatin1) {
  writeTheme("latin", {{"theme.cfg", "[Theme]\r\nName=Gr\xfcn \xd6t\xe9\r\n"}});
  writeTheme("utf8", {{"theme.cfg", "[Theme]\r\nName=Gr\xc3\xbcn \xc3\x96t\xc3\xa9\r\n"}});
  // UTF-8 cut inside a character by the 255 bytes the scan reads.
  std::string cut = "[Theme]\r\nName=Gr\xc3\xbcn\r\n;";
  cut.append(254 - cut.size(), 'x');
  cut += "\xc3\xa9\r\n";
  writeTheme("cut", {{"theme.cfg", cut}});
  const ThemeTable themes = ScanThemes(folders_);
  EXPECT_EQ(themes.at("latin"), "Gr\xc3\xbcn \xc3\x96t\xc3\xa9");
  EXPECT_EQ(themes.at("utf8"), "Gr\xc3\xbcn \xc3\x96t\xc3\xa9");
  EXPECT_EQ(themes.at("cut"), "Gr\xc3\xbcn");
}

TEST_F(ThemeBudgetTest, PictureNamesWrittenInLatin1FindTheirEntries) {
  writeTheme("latin", {{"theme.cfg", "[Icons]\r\nNew=bilder/n\xe4u.png\r\n"},
                       {"bilder/n\xc3\xa4u.png", Png(16, 16, kRed)}});
  load("latin");
  EXPECT_EQ(Colour(menu("New")), kRed);
}

}  // namespace
}  // namespace kelvaro::desktop
