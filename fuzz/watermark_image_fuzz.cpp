// The watermark picture loader: the file a user names as the stamp, PNG,
// JPEG or BMP by its first bytes, or anything else.
#include <cstdint>
#include <string>

#include "platform/canvas.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro::platform;
  const std::string path = fuzz::scratch().write("stamp", data, size);
  const auto loaded = LoadImageFile(path);
  if (loaded) {
    const int width = loaded->canvas.width(), height = loaded->canvas.height();
    // What comes back is a picture inside the load cap, never an empty one.
    if (width < 1 || height < 1 || width > kMaxLoadedImageSide ||
        height > kMaxLoadedImageSide ||
        int64_t{width} * height > kMaxLoadedImagePixels) {
      __builtin_trap();
    }
  }
  return 0;
}
