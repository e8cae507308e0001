#pragma once
// The solid frame: four coloured sides painted over the outer edge of the
// picture, with mitred corners and one opacity over the whole border. The
// picture keeps its size.
#include "engine/bitmap.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// With Frame.doFrame 0 the image passes through. Any other type brings the
// image to 24 bits (no image when that fails); type 1 then composites the
// border over it. When the border cannot be drawn the 24-bit image goes on
// without it.
Bitmap ApplyFrame(Bitmap img, const Settings& s);

}  // namespace kelvaro::engine
