#pragma once
// Every byte of a picture's lines, bottom row first, so two pictures that
// must be identical compare as one value.
#include <FreeImage.h>

#include <vector>

namespace support {

inline std::vector<BYTE> LineBytes(FIBITMAP* img) {
  std::vector<BYTE> bytes;
  const unsigned lineBytes = FreeImage_GetLine(img);
  for (unsigned y = 0; y < FreeImage_GetHeight(img); ++y) {
    const BYTE* line = FreeImage_GetScanLine(img, static_cast<int>(y));
    bytes.insert(bytes.end(), line, line + lineBytes);
  }
  return bytes;
}

}  // namespace support
