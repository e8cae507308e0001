#pragma once
// Tiny FreeImage pictures for the frame and watermark steps, read back
// with the top row first.
#include <FreeImage.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "platform/canvas.h"
#include "support/temp_dir.h"

namespace support {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
  }
};

// 24 or 32 bits in the colour, or 8 bits grey from its red value.
inline kelvaro::engine::Bitmap solidBitmap(int width, int height, Rgb colour, int bpp = 24) {
  kelvaro::engine::Bitmap image(FreeImage_Allocate(width, height, bpp));
  if (bpp == 8) {
    RGBQUAD* palette = FreeImage_GetPalette(image.get());
    for (int i = 0; i < 256; ++i) {
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
    }
    BYTE index = static_cast<BYTE>(colour.r);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        FreeImage_SetPixelIndex(image.get(), static_cast<unsigned>(x), static_cast<unsigned>(y), &index);
      }
    }
    return image;
  }
  RGBQUAD quad{static_cast<BYTE>(colour.b), static_cast<BYTE>(colour.g),
               static_cast<BYTE>(colour.r), 255};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      FreeImage_SetPixelColor(image.get(), static_cast<unsigned>(x), static_cast<unsigned>(y), &quad);
    }
  }
  return image;
}

// Colour of the pixel x from the left, y from the top.
inline Rgb pixelAt(FIBITMAP* image, int x, int y) {
  RGBQUAD quad{};
  const int row = static_cast<int>(FreeImage_GetHeight(image)) - 1 - y;
  if (FreeImage_GetBPP(image) == 8) {
    BYTE index = 0;
    FreeImage_GetPixelIndex(image, static_cast<unsigned>(x), static_cast<unsigned>(row), &index);
    quad = FreeImage_GetPalette(image)[index];
    return {quad.rgbRed, quad.rgbGreen, quad.rgbBlue};
  }
  FreeImage_GetPixelColor(image, static_cast<unsigned>(x), static_cast<unsigned>(row), &quad);
  return {quad.rgbRed, quad.rgbGreen, quad.rgbBlue};
}

inline int alphaAt(FIBITMAP* image, int x, int y) {
  RGBQUAD quad{};
  const int row = static_cast<int>(FreeImage_GetHeight(image)) - 1 - y;
  FreeImage_GetPixelColor(image, static_cast<unsigned>(x), static_cast<unsigned>(row), &quad);
  return quad.rgbReserved;
}

// Smallest rectangle holding every pixel that differs from the background;
// right and bottom are inclusive. Empty (right < left) when none does.
struct Box {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  friend bool operator==(const Box&, const Box&) = default;
};

inline Box changedBox(FIBITMAP* image, Rgb background) {
  Box box{1 << 30, 1 << 30, -1, -1};
  const int w = static_cast<int>(FreeImage_GetWidth(image));
  const int h = static_cast<int>(FreeImage_GetHeight(image));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (pixelAt(image, x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < 0) return Box{};
  return box;
}

// A picture file of one colour, written as PNG with an alpha channel.
inline std::string writeStampPng(const TempDir& dir, const std::string& name, int width, int height,
                                 kelvaro::platform::Color colour) {
  auto canvas = kelvaro::platform::Canvas::Create(width, height, colour);
  const std::vector<uint8_t> png = canvas->encodePng();
  return dir.write(name, std::string(png.begin(), png.end()));
}

}  // namespace support
