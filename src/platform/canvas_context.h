#pragma once
// A cairo drawing context on a canvas' surface, released on scope exit.
#include <cairo.h>

namespace kelvaro::platform {

class CairoContext {
 public:
  explicit CairoContext(cairo_surface_t* surface) : cr_(cairo_create(surface)) {}
  ~CairoContext() { cairo_destroy(cr_); }
  CairoContext(const CairoContext&) = delete;
  CairoContext& operator=(const CairoContext&) = delete;

  cairo_t* get() const { return cr_; }

 private:
  cairo_t* cr_;
};

}  // namespace kelvaro::platform
