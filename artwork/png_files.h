#pragma once
// Drawings rendered to PNG bytes, and files written whole: what the artwork
// tools share.
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "icons.h"

namespace kelvaro::artwork {

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// The PNG file of a width x height picture that draw paints.
template <typename Draw>
std::string RenderPng(cairo_format_t format, int width, int height, Draw draw) {
  Surface surface(cairo_image_surface_create(format, width, height));
  {
    Context cr(cairo_create(surface.get()));
    draw(cr.get());
  }
  std::string png;
  const auto append = [](void* out, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot encode a picture");
  }
  return png;
}

// The PNG file of the icon name at size x size pixels.
inline std::string IconPng(std::string_view name, int size) {
  return RenderPng(CAIRO_FORMAT_ARGB32, size, size, [&](cairo_t* cr) {
    if (!DrawIcon(cr, name, size)) throw std::runtime_error("no drawing for " + std::string(name));
  });
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace kelvaro::artwork
