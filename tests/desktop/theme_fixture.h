#pragma once
// Theme archives for the tests: solid-colour PNGs and zip files written into
// a temporary gfx/ folder.
#include <gtest/gtest.h>
#include <png.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "desktop/themes.h"
#include "support/temp_dir.h"
#include "zip_writer.h"

namespace kelvaro::desktop::testing {

// A PNG of width x height pixels, all 0xAARRGGBB colour, or noise when noisy
// (which does not compress, so the file is about 4 bytes a pixel).
inline std::string Png(int width, int height, std::uint32_t colour, bool noisy = false) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, colour);
  if (noisy) {
    std::mt19937 random(7);
    for (auto& p : pixels) p = static_cast<std::uint32_t>(random()) | 0xff000000u;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::string bytes(size, '\0');
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

// A temporary gfx/ folder and the image store that the tests load into.
class ThemeTest : public ::testing::Test {
 protected:
  // A marker in every slot, so a test sees which slots a theme changed.
  static constexpr std::uint32_t kMarker = 0xff123456;

  ThemeTest() {
    store_.slots.assign(tables_.slotCount, Picture{1, 1, {kMarker}});
  }

  std::string writeTheme(const std::string& identifier,
                         const std::vector<artwork::ZipEntry>& entries,
                         const std::string& folder = "gfx/") {
    const std::string path = dir_.file(folder + identifier + ".zip");
    std::filesystem::create_directories(dir_.file(folder));
    std::string error;
    EXPECT_TRUE(artwork::WriteZip(path, entries, error)) << error;
    return path;
  }

  void load(std::string theme, int uiSize = 2, ThemeFlags flags = {}) {
    theme_ = std::move(theme);
    LoadThemeImages(flags, folders_, ScanThemes(folders_), theme_, uiSize, tables_, store_);
  }

  const Picture& slot(const std::vector<IconSlot>& table, std::string_view name) const {
    for (const IconSlot& icon : table) {
      if (icon.name == name) return store_.slots.at(icon.slot);
    }
    ADD_FAILURE() << "no icon " << name;
    static const Picture none;
    return none;
  }
  const Picture& menu(std::string_view name) const { return slot(tables_.menus, name); }
  const Picture& toolbar(std::string_view name) const { return slot(tables_.toolbar, name); }
  const Picture& button(std::string_view name) const { return slot(tables_.buttons, name); }

  support::TempDir dir_{"themes"};
  ThemeFolders folders_{{dir_.file("gfx/")}};
  IconTables tables_ = MakeIconTables();
  ImageStore store_;
  std::string theme_;
};

// The colour of a one-colour picture, 0 for an empty one.
inline std::uint32_t Colour(const Picture& picture) {
  return picture.empty() ? 0 : picture.argb.front();
}

}  // namespace kelvaro::desktop::testing
