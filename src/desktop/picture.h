#pragma once
// A decoded picture as the window code receives it: 32-bit pixels, one per
// element, straight (not premultiplied) alpha in the top byte.
#include <cstdint>
#include <vector>

namespace kelvaro::desktop {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, top row first, width * height
  bool empty() const noexcept { return argb.empty(); }
};

}  // namespace kelvaro::desktop
