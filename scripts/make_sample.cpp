// Draws the demo picture and saves it as a JPEG: sky gradient, a sun, hills
// and a lake with its reflection, so that every image step has something
// visible to work on. Built and run by scripts/make-sample.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <FreeImage.h>

namespace {

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scene(double x, double y, int width, int height) {
  const double u = x / width;
  const double v = y / height;  // 0 at the top
  const double horizon = 0.62;
  const double hill = horizon - 0.12 * std::sin(u * 7.0 + 0.5) - 0.06 * std::sin(u * 17.0);
  if (v > horizon) {
    // The lake mirrors the scene above the horizon, darker and bluer.
    const Rgb above = scene(x, (2 * horizon - v) * height, width, height);
    const double ripple = 0.04 * std::sin(y * 1.3 + u * 40.0);
    return mix(above, {20, 60, 110}, 0.45 + ripple);
  }
  if (v > hill) return mix({40, 110, 50}, {15, 60, 25}, (v - hill) / (horizon - hill + 1e-9));
  const double dx = u - 0.72, dy = v - 0.25;
  const double sun = std::sqrt(dx * dx * (double(width) / height) * (double(width) / height) + dy * dy);
  const Rgb sky = mix({70, 130, 210}, {250, 190, 120}, v / horizon);
  if (sun < 0.08) return {255, 235, 150};
  return mix({255, 220, 140}, sky, std::min(1.0, (sun - 0.08) / 0.12));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", argv[0]);
    return 2;
  }
  const int width = 480, height = 320;
  FIBITMAP* image = FreeImage_Allocate(width, height, 24);
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(image, height - 1 - y);  // rows are stored bottom-up
    for (int x = 0; x < width; ++x) {
      const Rgb c = scene(x, y, width, height);
      line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(std::lround(std::clamp(c.r, 0.0, 255.0)));
      line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(std::lround(std::clamp(c.g, 0.0, 255.0)));
      line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(std::lround(std::clamp(c.b, 0.0, 255.0)));
    }
  }
  const bool saved = FreeImage_Save(FIF_JPEG, image, argv[1], JPEG_QUALITYGOOD | JPEG_BASELINE);
  FreeImage_Unload(image);
  return saved ? 0 : 1;
}
