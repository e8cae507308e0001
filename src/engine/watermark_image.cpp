// The picture stamp: a picture file drawn at the watermark's opacity.
#include "engine/drawing_bitmap.h"
#include "engine/watermark.h"

#include <algorithm>

namespace kelvaro::engine {

platform::Color GreyPixel(platform::Color c) {
  const auto grey = static_cast<uint8_t>((77 * c.r + 150 * c.g + 29 * c.b) / 256);
  return {grey, grey, grey, c.a};
}

// A picture without transparency is drawn over opaque black, so an opacity
// below 255 darkens it; one with transparency is drawn over nothing and
// lets the photo show through. In grey the drawn pixels replace the base,
// so the opacity then lets the photo through in both cases.
Bitmap RenderImage(const WatermarkSettings& w) {
  std::optional<platform::LoadedImage> loaded = platform::LoadImageFile(w.image);
  if (!loaded) return nullptr;
  const platform::Canvas& picture = loaded->canvas;
  auto result = loaded->hasAlpha
                    ? platform::Canvas::Create(picture.width(), picture.height())
                    : platform::Canvas::Create(picture.width(), picture.height(),
                                               platform::Color{0, 0, 0, 255});
  if (!result) return nullptr;
  result->drawImage(picture, 0, 0, static_cast<uint8_t>(std::clamp(w.imageOpacity, 0, 255)),
                    w.imageGreyscale == 1 ? GreyPixel : nullptr);
  loaded.reset();
  return BitmapFromDrawing(*result);
}

}  // namespace kelvaro::engine
