#pragma once
// A decoded picture as the window code receives it: 32-bit pixels, one per
// element, straight (not premultiplied) alpha in the top byte.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvaro::desktop {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, top row first, width * height
  bool empty() const noexcept { return argb.empty(); }
};

// PNG bytes decoded by the platform's decoder; empty when they are not a
// whole PNG or a side exceeds maxSide (refused before any pixel is decoded).
std::optional<Picture> PictureFromPng(std::string_view png, int maxSide);

// The same made to fit in fitSide x fitSide pixels as it is decoded (its
// proportions kept, never made larger), so that a large picture never stands
// whole in memory: platform::DecodePngToFit.
std::optional<Picture> PictureFromPngToFit(std::string_view png, int maxSide, int fitSide);

}  // namespace kelvaro::desktop
