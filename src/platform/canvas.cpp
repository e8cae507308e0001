/*
 * Keeps a picture as a cairo ARGB32 image surface and converts colours at its edge: pack and
 * unpack translate between straight Color values and cairo's premultiplied words. Work on single
 * pixels, rows, solid fills, flood fill and filtered drawing writes those words directly through
 * PixelWords, which flushes cairo before touching memory and marks the surface dirty afterwards,
 * so cairo's own drawing and the direct writes see each other's results. Plain fills, rectangles,
 * polygons and unfiltered images go through a short-lived cairo context and blend over what is
 * there. encodePng unpacks the words into straight RGBA rows and hands them to writeStoredPng.
 */
#include "platform/canvas.h"

#include <png.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/canvas_context.h"

namespace kelvaro::platform {
namespace {

// Rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
uint8_t premultiply(uint8_t channel, uint8_t alpha) {
  return static_cast<uint8_t>((channel * alpha + 127) / 255);
}

// Inverse of premultiply, rounded to nearest, and transparent pixels come back black. Channel 100
// at alpha 128 gives (25500 + 64) / 128 = 199, so a round trip from 200 loses a step. A channel
// above its alpha would exceed 255 and is clamped.
uint8_t unpremultiply(uint8_t channel, uint8_t alpha) {
  if (alpha == 0) return 0;
  const int straight = (channel * 255 + alpha / 2) / alpha;
  return static_cast<uint8_t>(straight > 255 ? 255 : straight);
}

// cairo's ARGB32: one native-endian word per pixel, alpha in the top byte.
uint32_t pack(Color c) {
  // Alpha goes in as it is; each colour channel is scaled by it first.
  return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(premultiply(c.r, c.a)) << 16 |
         static_cast<uint32_t>(premultiply(c.g, c.a)) << 8 | premultiply(c.b, c.a);
}

Color unpack(uint32_t word) {
  const auto a = static_cast<uint8_t>(word >> 24);
  return {unpremultiply(static_cast<uint8_t>(word >> 16), a),
          unpremultiply(static_cast<uint8_t>(word >> 8), a), unpremultiply(static_cast<uint8_t>(word), a),
          a};
}

// libpng's write target: a growing byte vector. Whatever goes wrong in it
// (no memory) is handed to libpng as its own error.
void appendToVector(png_structp png, png_bytep data, size_t length) {
  // The vector is the io pointer that writeStoredPng registers with png_set_write_fn.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + length);
  } catch (...) {
    // png_error does not return: it jumps back to writeStoredPng's setjmp, which then returns
    // false.
    png_error(png, "out of memory");
  }
}

void noFlush(png_structp) {}

// The PNG lives only until the next step decodes it, so it is stored, not
// compressed: no filter and zlib level 0 make writing and reading it
// little more than copies. The rows are straight RGBA, top row first.
// libpng reports errors by jumping back here, so nothing that needs a
// destructor lives between the jump buffer and the end of the write.
bool writeStoredPng(const uint8_t* rgba, int w, int h, std::vector<uint8_t>& out) {
  // On failure the vector may be left holding a partial stream; encodePng discards it.
  out.clear();
  // A stored zlib stream adds five bytes per block of 65535 and a few more
  // per row: reserve all of it so the vector never moves.
  const size_t raw = (static_cast<size_t>(w) * 4 + 1) * static_cast<size_t>(h);
  // A 100 by 10 picture has 10 rows of one filter byte plus 400 pixel bytes, so raw is 4010 and
  // 5034 bytes are reserved.
  out.reserve(raw + raw / 65535 * 5 + 1024);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when libpng later reports an error, including one raised from
  // appendToVector.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // There is no stream behind the vector, so flushing has nothing to do.
  png_set_write_fn(png, &out, appendToVector, noFlush);
  // Eight bits per channel with alpha, matching the four bytes per pixel of the rows.
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 0);
  png_write_info(png, info);
  // The caller's rows have no padding: width times four bytes each.
  const size_t pitch = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    png_write_row(png, rgba + static_cast<size_t>(y) * pitch);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Direct access to the pixel words, valid between flush and markDirty.
class PixelWords {
 public:
  // Flushing first makes drawing that cairo still holds reach memory before it is read or written.
  explicit PixelWords(cairo_surface_t* surface)
      : surface_(surface),
        data_(cairo_image_surface_get_data(surface)),
        stride_(cairo_image_surface_get_stride(surface)) {
    cairo_surface_flush(surface_);
  }
  // Tells cairo its memory changed, so later cairo drawing and reads start from the written words.
  ~PixelWords() { cairo_surface_mark_dirty(surface_); }
  PixelWords(const PixelWords&) = delete;
  PixelWords& operator=(const PixelWords&) = delete;

  // The stride can exceed width times four, so rows are located by stride.
  uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(data_ + static_cast<ptrdiff_t>(y) * stride_); }

 private:
  cairo_surface_t* surface_;
  unsigned char* data_;
  int stride_;
};

void setSource(cairo_t* cr, Color c) {
  // cairo takes straight components here and premultiplies them itself, unlike the words written
  // through pack.
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

}  // namespace

// Red is the lowest byte: 0x80FF0000 gives blue 255 and alpha 128, with red and green 0.
Color ColorFromValue(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

std::optional<Canvas> Canvas::Create(int width, int height) {
  if (width < 1 || height < 1) return std::nullopt;
  // cairo hands back an error surface rather than null when it cannot make one, so the status
  // tells failure; the handle still destroys that surface.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return Canvas(std::move(surface));
}

std::optional<Canvas> Canvas::Create(int width, int height, Color fill) {
  auto canvas = Create(width, height);
  if (!canvas) return std::nullopt;
  // The words are written, not painted, so every pixel becomes exactly the packed colour,
  // transparent ones included, with no blending.
  const uint32_t word = pack(fill);
  PixelWords words(canvas->surface());
  for (int y = 0; y < height; ++y) {
    uint32_t* row = words.row(y);
    for (int x = 0; x < width; ++x) row[x] = word;
  }
  return canvas;
}

int Canvas::width() const { return cairo_image_surface_get_width(surface_.get()); }

int Canvas::height() const { return cairo_image_surface_get_height(surface_.get()); }

Color Canvas::pixel(int x, int y) const {
  // Flush only: reading does not require marking the surface dirty.
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  return unpack(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x]);
}

void Canvas::setPixel(int x, int y, Color color) {
  // Replaces the pixel without blending; x and y must lie inside the picture.
  PixelWords words(surface_.get());
  words.row(y)[x] = pack(color);
}

void Canvas::setRowRgba(int y, const uint8_t* rgba) {
  // rgba must hold width() * 4 bytes and y must be a row of the picture.
  PixelWords words(surface_.get());
  uint32_t* row = words.row(y);
  const int w = width();
  for (int x = 0; x < w; ++x, rgba += 4) row[x] = pack({rgba[0], rgba[1], rgba[2], rgba[3]});
}

void Canvas::fill(Color color) {
  // cairo's default operator blends over, so a colour with alpha 0 leaves the picture unchanged
  // and a half-transparent one only tints it.
  CairoContext cr(cairo_create(surface_.get()));
  setSource(cr.get(), color);
  cairo_paint(cr.get());
}

void Canvas::fillRectangle(double x, double y, double w, double h, Color color) {
  CairoContext cr(cairo_create(surface_.get()));
  setSource(cr.get(), color);
  cairo_rectangle(cr.get(), x, y, w, h);
  cairo_fill(cr.get());
}

void Canvas::fillPolygon(std::span<const Point> corners, Color color) {
  // Fewer than three corners enclose no area, so nothing is drawn.
  if (corners.size() < 3) return;
  CairoContext cr(cairo_create(surface_.get()));
  setSource(cr.get(), color);
  cairo_move_to(cr.get(), corners[0].x, corners[0].y);
  for (const Point& p : corners.subspan(1)) cairo_line_to(cr.get(), p.x, p.y);
  cairo_close_path(cr.get());
  cairo_fill(cr.get());
}

void Canvas::floodFill(int x, int y, Color color) {
  const int w = width();
  const int h = height();
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  PixelWords words(surface_.get());
  // Pixels are compared as packed premultiplied words: every fully transparent pixel packs to 0,
  // so all of them match one another whatever their straight colour.
  const uint32_t target = words.row(y)[x];
  const uint32_t replacement = pack(color);
  // Without this the loop would not end: painted pixels would still equal the target and be seeded
  // again.
  if (target == replacement) return;

  // Scanline fill: every popped seed paints its whole run on its row and
  // pushes one seed per run of matching pixels directly above and below.
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    uint32_t* row = words.row(sy);
    // Another run can paint over a seed before it is popped; such seeds are skipped.
    if (row[sx] != target) continue;
    int left = sx;
    while (left > 0 && row[left - 1] == target) --left;
    int right = sx;
    while (right + 1 < w && row[right + 1] == target) ++right;
    for (int i = left; i <= right; ++i) row[i] = replacement;
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      const uint32_t* next = words.row(ny);
      bool inRun = false;
      // Only the first pixel of each matching run within [left, right] is seeded; that seed's own
      // scan widens the run past left and right where it goes on.
      for (int i = left; i <= right; ++i) {
        const bool match = next[i] == target;
        if (match && !inRun) seeds.emplace_back(i, ny);
        inRun = match;
      }
    }
  }
}

void Canvas::drawImage(const Canvas& source, int x, int y, uint8_t opacity, PixelFilter filter) {
  if (filter) {
    // The filtered path writes words itself and never reads the old destination.
    replaceThroughFilter(source, x, y, opacity, filter);
    return;
  }
  CairoContext cr(cairo_create(surface_.get()));
  cairo_set_source_surface(cr.get(), source.surface(), x, y);
  // Opacity 255 paints the source as it is; 0 paints nothing.
  cairo_paint_with_alpha(cr.get(), opacity / 255.0);
}

void Canvas::replaceThroughFilter(const Canvas& source, int x, int y, uint8_t opacity,
                                  PixelFilter filter) {
  // Clips the source's rectangle to this picture: a 10 by 10 source at x = -3 on a 100-wide canvas
  // covers columns 0 to 6.
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + source.width(), width());
  const int bottom = std::min(y + source.height(), height());
  if (right <= left || bottom <= top) return;
  // The source is only read, so it is flushed but not marked dirty.
  cairo_surface_flush(source.surface());
  const unsigned char* data = cairo_image_surface_get_data(source.surface());
  const int stride = cairo_image_surface_get_stride(source.surface());
  PixelWords out(surface_.get());
  for (int row = top; row < bottom; ++row) {
    const auto* in =
        reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(row - y) * stride);
    uint32_t* dst = out.row(row);
    for (int col = left; col < right; ++col) {
      // in[col - x] is the source column lying under destination column col.
      Color drawn = unpack(in[col - x]);
      // Scales the source alpha by opacity with rounding: alpha 255 at opacity 128 gives 128.
      drawn.a = static_cast<uint8_t>((drawn.a * opacity + 127) / 255);
      dst[col] = pack(filter(drawn));
    }
  }
}

std::vector<uint8_t> Canvas::encodePng() const {
  const int w = width();
  const int h = height();
  // PNG rows hold straight alpha and no padding, so each premultiplied word is unpacked into a
  // tight RGBA buffer, reading the surface by its stride.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  uint8_t* out = rgba.data();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x, out += 4) {
      const Color c = unpack(row[x]);
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
      out[3] = c.a;
    }
  }

  std::vector<uint8_t> png;
  // Any libpng failure, running out of memory included, gives an empty vector.
  if (!writeStoredPng(rgba.data(), w, h, png)) return {};
  return png;
}

}  // namespace kelvaro::platform
