#pragma once
// The working picture of the pipeline. Every image step takes the bitmap it
// works on and returns the one that replaces it, so whatever a step lets go
// of is released here and exactly one working bitmap is alive between steps.
//
// FreeImage stays inside the engine: this header names its bitmap type
// without including the library's header.
#include "platform/c_handle.h"

struct FIBITMAP;

namespace kelvaro::engine {

// FreeImage_Unload, declared here so that its header stays out.
void UnloadBitmap(FIBITMAP* bitmap);

using Bitmap = platform::CHandle<FIBITMAP, UnloadBitmap>;

// The image at 24 bits; the image itself when it has 24 bits already. A
// conversion that fails yields no image, as every failed step does, and the
// file is given up.
Bitmap To24Bits(Bitmap image);

}  // namespace kelvaro::engine
