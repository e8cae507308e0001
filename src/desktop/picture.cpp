/*
 * Decodes PNG bytes through the platform decoder, either whole or scaled to fit while decoding,
 * and repacks the decoder's RGBA bytes into the Picture's one-word-per-pixel layout. Any refusal
 * by the decoder passes through as nullopt.
 */
#include "desktop/picture.h"

#include "platform/canvas_decode.h"
#include "platform/png_fit.h"

namespace kelvaro::desktop {

namespace {

Picture fromRgba(const platform::RgbaImage& image) {
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  // Four bytes per pixel; a trailing group of fewer than four bytes is dropped by the integer
  // division.
  picture.argb.resize(image.pixels.size() / 4);
  for (std::size_t i = 0; i < picture.argb.size(); ++i) {
    const std::uint8_t* rgba = &image.pixels[i * 4];
    // Bytes R, G, B, A become 0xAARRGGBB: bytes 10, 20, 30, 255 give 0xFF0A141E.
    picture.argb[i] = std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 |
                      std::uint32_t{rgba[1]} << 8 | rgba[2];
  }
  return picture;
}

}  // namespace

std::optional<Picture> PictureFromPng(std::string_view png, int maxSide) {
  const std::optional<platform::RgbaImage> image = platform::DecodePng(png, maxSide);
  if (!image) return std::nullopt;
  return fromRgba(*image);
}

std::optional<Picture> PictureFromPngToFit(std::string_view png, int maxSide, int fitSide) {
  const std::optional<platform::RgbaImage> image = platform::DecodePngToFit(png, maxSide, fitSide);
  if (!image) return std::nullopt;
  return fromRgba(*image);
}

}  // namespace kelvaro::desktop
