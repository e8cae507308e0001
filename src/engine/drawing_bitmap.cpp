/*
 * Turns a canvas drawing into a FreeImage bitmap by encoding it as PNG and decoding that from
 * memory.
 */
#include "engine/drawing_bitmap.h"

#include <FreeImage.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/c_handle.h"

namespace kelvaro::engine {

Bitmap BitmapFromDrawing(const platform::Canvas& drawing) {
  std::vector<uint8_t> png = drawing.encodePng();
  // The memory stream takes its length as a 32-bit DWORD, so larger encodings are refused.
  if (png.empty() || png.size() > UINT32_MAX) return nullptr;
  platform::CHandle<FIMEMORY, FreeImage_CloseMemory> stream(
      FreeImage_OpenMemory(png.data(), static_cast<DWORD>(png.size())));
  if (!stream) return nullptr;
  return Bitmap(FreeImage_LoadFromMemory(FIF_PNG, stream.get(), 0));
}

}  // namespace kelvaro::engine
