// A theme archive as the window front end meets it: any bytes in gfx/, named
// by the scan and loaded over the built-in pictures with every table flagged,
// at picture scale 1 or 2 (by the input's length).
#include <cstdint>
#include <string>

#include "desktop/themes.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro::desktop;
  static const std::string folder = [] {
    const std::string gfx = fuzz::scratch().folder() + "gfx/";
    std::filesystem::create_directories(gfx);
    return gfx;
  }();
  fuzz::scratch().write("gfx/t.zip", data, size);
  const ThemeFolders folders{{folder}};
  const IconTables tables = MakeIconTables();
  ImageStore store;
  store.slots.assign(tables.slotCount, Picture{1, 1, {0xff123456}});
  std::string theme = "t";
  const int scale = 1 + static_cast<int>(size % 2);
  ThemeLoadReport report;
  LoadThemeImages(ThemeFlags{}, folders, ScanThemes(folders), theme, 2, tables, store, scale,
                  &report);
  // The archive stayed within its budget.
  if (report.inflatedBytes > kMaxThemeInflatedBytes || report.decodedPixels > kMaxThemePixels) {
    __builtin_trap();
  }
  // Every slot holds a whole picture no larger than the largest place it is
  // shown at, times the scale.
  const int largest = kButtonPictureSize * scale;
  for (const Picture& picture : store.slots) {
    if (picture.width < 1 || picture.height < 1 || picture.width > largest ||
        picture.height > largest ||
        picture.argb.size() != static_cast<size_t>(picture.width) * picture.height) {
      __builtin_trap();
    }
  }
  return 0;
}
