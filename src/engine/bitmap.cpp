/*
 * Frees FreeImage bitmaps for the Bitmap handle and brings images to 24 bits.
 */
#include "engine/bitmap.h"

#include <FreeImage.h>

namespace kelvaro::engine {

void UnloadBitmap(FIBITMAP* bitmap) { FreeImage_Unload(bitmap); }

Bitmap To24Bits(Bitmap image) {
  // An empty image, or one already at 24 bits, passes through unchanged.
  if (!image || FreeImage_GetBPP(image.get()) == 24) return image;
  return Bitmap(FreeImage_ConvertTo24Bits(image.get()));
}

}  // namespace kelvaro::engine
