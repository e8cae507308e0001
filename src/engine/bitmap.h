#pragma once
// The working picture of the pipeline. Every image step takes the bitmap it
// works on and returns the one that replaces it, so whatever a step lets go
// of is released here and exactly one working bitmap is alive between steps.
#include <memory>

#include <FreeImage.h>

namespace kelvaro::engine {

struct BitmapDeleter {
  void operator()(FIBITMAP* bitmap) const {
    if (bitmap) FreeImage_Unload(bitmap);
  }
};

using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

}  // namespace kelvaro::engine
