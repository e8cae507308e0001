#include "engine/upright.h"

#include <FreeImage.h>

namespace kelvaro::engine {

namespace {

Bitmap rotated(const Bitmap& image, double angle) {
  return Bitmap(FreeImage_Rotate(image.get(), angle));
}

Bitmap flippedVertically(Bitmap image) {
  if (image && !FreeImage_FlipVertical(image.get())) return nullptr;
  return image;
}

}  // namespace

Bitmap TurnUpright(Bitmap image, uint16_t orientation) {
  if (!image) return image;
  switch (orientation) {
    case 2:  // mirrored left to right
      if (!FreeImage_FlipHorizontal(image.get())) return nullptr;
      return image;
    case 3:  // upside down
      return rotated(image, 180);
    case 4:  // mirrored top to bottom
      return flippedVertically(std::move(image));
    case 5:  // mirrored along the falling diagonal
      return flippedVertically(rotated(image, 90));
    case 6:  // a quarter turn clockwise to stand upright
      return rotated(image, -90);
    case 7:  // mirrored along the rising diagonal
      return flippedVertically(rotated(image, -90));
    case 8:  // a quarter turn counter-clockwise
      return rotated(image, 90);
    default:
      return image;
  }
}

}  // namespace kelvaro::engine
