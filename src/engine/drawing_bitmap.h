#pragma once
// Drawn pictures reach FreeImage the way a file would: as PNG in memory,
// decoded into a 32-bit bitmap with its alpha channel.
#include "engine/bitmap.h"
#include "platform/canvas.h"

namespace kelvaro::engine {

// nullptr when the drawing cannot be encoded or decoded.
Bitmap BitmapFromDrawing(const platform::Canvas& drawing);

}  // namespace kelvaro::engine
