#pragma once
// PNG pictures decoded at the size they are shown: the rows are read one at a
// time and averaged into the smaller picture as they come, so a picture of
// 4096 x 4096 pixels shown at 64 costs a few rows of memory, not 64 MiB.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/canvas_decode.h"

namespace kelvaro::platform {

struct PngHeader {
  int width = 0;
  int height = 0;
  bool interlaced = false;
};

// An interlaced picture arrives in seven passes over the whole picture, so it
// is decoded whole before it is made smaller: only up to this many pixels
// (4 MiB of memory).
inline constexpr int64_t kMaxInterlacedPngPixels = int64_t{1} << 20;

// The sides from the header, read without decoding anything; empty when the
// bytes do not start as a PNG with a whole header.
std::optional<PngHeader> ReadPngHeader(std::string_view bytes);

// The picture made to fit in fitSide x fitSide pixels, its proportions kept
// (each side at least 1); a picture that already fits keeps its size and
// pixels exactly. Each pixel of the result is the average of the pixels it
// covers, weighted by their alpha. Empty when the bytes are not a whole PNG,
// a side exceeds maxSide (refused from the header), or an interlaced picture
// holds more than kMaxInterlacedPngPixels.
std::optional<RgbaImage> DecodePngToFit(std::string_view bytes, int maxSide, int fitSide);

}  // namespace kelvaro::platform
