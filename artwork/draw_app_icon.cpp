// Draws the application icon, the program's mark (the photo that becomes
// layers, as on the About banner), into an icon theme tree.
// Usage: draw_app_icon FOLDER
// FOLDER receives <size>x<size>/apps/kelvaro.png for every size a desktop
// asks for, from the menu size to the largest launcher tile.
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "icons.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool writeIcon(const std::filesystem::path& file, int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  const bool drawn = kelvaro::artwork::DrawIcon(cr, "Convert", size);
  cairo_destroy(cr);
  const bool written =
      drawn && cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_app_icon FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code error;
  for (int size : kSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder = root / (side + "x" + side) / "apps";
    std::filesystem::create_directories(folder, error);
    if (error || !writeIcon(folder / "kelvaro.png", size)) {
      std::fprintf(stderr, "draw_app_icon: cannot write %s\n", (folder / "kelvaro.png").c_str());
      return 1;
    }
  }
  cairo_debug_reset_static_data();
  return 0;
}
