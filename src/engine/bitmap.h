#pragma once
// The working picture of the pipeline. Every image step takes the bitmap it
// works on and returns the one that replaces it, so whatever a step lets go
// of is released here and exactly one working bitmap is alive between steps.
//
// FreeImage stays inside the engine: this header names its bitmap type
// without including the library's header.
#include <memory>

struct FIBITMAP;

namespace kelvaro::engine {

struct BitmapDeleter {
  void operator()(FIBITMAP* bitmap) const;
};

using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// The image at 24 bits; the image itself when it has 24 bits already. A
// conversion that fails yields no image, as every failed step does, and the
// file is given up.
Bitmap To24Bits(Bitmap image);

}  // namespace kelvaro::engine
