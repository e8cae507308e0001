// Draws the application icon, the program's mark (the photo that becomes
// layers, as on the About banner), into an icon theme tree.
// Usage: draw_app_icon FOLDER
// FOLDER receives <size>x<size>/apps/kelvaro.png for every size a desktop
// asks for, from the menu size to the largest launcher tile.
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "png_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_app_icon FOLDER\n");
    return 2;
  }
  try {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const std::string side = std::to_string(size);
      const std::filesystem::path folder =
          std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
      std::filesystem::create_directories(folder);
      kelvaro::artwork::WriteFile(folder / "kelvaro.png",
                                  kelvaro::artwork::IconPng("Convert", size));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "draw_app_icon: %s\n", e.what());
    return 1;
  }
  cairo_debug_reset_static_data();
  return 0;
}
