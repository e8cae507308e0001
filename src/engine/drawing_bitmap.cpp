#include "engine/drawing_bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kelvaro::engine {
namespace {

struct MemoryCloser {
  void operator()(FIMEMORY* stream) const { FreeImage_CloseMemory(stream); }
};

}  // namespace

Bitmap BitmapFromDrawing(const platform::Canvas& drawing) {
  std::vector<uint8_t> png = drawing.encodePng();
  if (png.empty() || png.size() > UINT32_MAX) return nullptr;
  std::unique_ptr<FIMEMORY, MemoryCloser> stream(
      FreeImage_OpenMemory(png.data(), static_cast<DWORD>(png.size())));
  if (!stream) return nullptr;
  return Bitmap(FreeImage_LoadFromMemory(FIF_PNG, stream.get(), 0));
}

}  // namespace kelvaro::engine
