#pragma once
// The solid frame: four coloured sides painted over the outer edge of the
// picture, with mitred corners and one opacity over the whole border. The
// picture keeps its size.
#include <optional>
#include <vector>

#include "engine/bitmap.h"
#include "platform/canvas.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// With no frame type the image passes through. Any other type, one outside
// the list too, brings the image to 24 bits (no image when that fails); a
// solid frame then composites the border over it. When the border cannot be
// drawn the 24-bit image goes on without it.
Bitmap ApplyFrame(Bitmap img, const FrameSettings& f);

// A rectangle of the picture, in pixels from its top left corner.
struct Strip {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Strip&, const Strip&) = default;
};

// The parts of a width x height picture the border can reach: the rows of
// the top and bottom sides across the whole width, then the columns of the
// left and right sides between them. They do not overlap, and none is empty;
// everywhere else the border is fully transparent.
std::vector<Strip> BorderStrips(const FrameSettings& f, int width, int height);

// The border of a width x height picture at its opacity, drawn for the part
// of the picture that `part` covers; nullopt when it cannot be drawn.
std::optional<platform::Canvas> DrawBorder(const FrameSettings& f, int width, int height,
                                           const Strip& part);

}  // namespace kelvaro::engine
