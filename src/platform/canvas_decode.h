#pragma once
// Decoders behind LoadImageFile, and the PNG decoder for pictures held in
// memory (the window's themes). Each reads the header first and refuses a
// picture above the size cap before it allocates pixel memory.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::platform {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // straight RGBA, rows top to bottom
  bool hasAlpha = false;
};

bool WithinLoadCap(int64_t width, int64_t height);

std::optional<RgbaImage> DecodePng(std::FILE* file);
// PNG bytes, refused also when a side exceeds maxSide.
std::optional<RgbaImage> DecodePng(std::string_view bytes, int maxSide);
std::optional<RgbaImage> DecodeJpeg(std::FILE* file);
std::optional<RgbaImage> DecodeBmp(std::FILE* file);

}  // namespace kelvaro::platform
