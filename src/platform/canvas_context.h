#pragma once
// A cairo drawing context on a canvas' surface, released on scope exit.
#include <cairo.h>

#include "platform/c_handle.h"

namespace kelvaro::platform {

using CairoContext = CHandle<cairo_t, cairo_destroy>;

}  // namespace kelvaro::platform
