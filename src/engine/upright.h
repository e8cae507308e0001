#pragma once
// A decoded picture turned upright by its Exif orientation.
#include <cstdint>

#include "engine/bitmap.h"

namespace kelvaro::engine {

// Turns or mirrors the picture as orientation (1 to 8, ReadExifOrientation)
// asks, with the same FreeImage calls in the same order as FreeImage's own
// JPEG loader makes for it (JPEG_EXIFROTATE), so the pixels are those it
// used to give. 1 and any other value leave the picture as it is. nullptr
// when a turn fails, as the loader then gave no picture either.
Bitmap TurnUpright(Bitmap image, uint16_t orientation);

}  // namespace kelvaro::engine
