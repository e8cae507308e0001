#pragma once
// In-memory 32-bit pictures for the frame and the watermark, drawn with
// cairo and pango. Pixels are kept premultiplied as cairo keeps them; every
// colour that goes in or comes out is straight (not premultiplied).
//
// A canvas belongs to one thread at a time. Text drawing and measuring take
// the process-wide text lock, so canvases on different threads may be used
// at once.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/c_handle.h"
#include "platform/watermark_font.h"

namespace kelvaro::platform {

struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  bool operator==(const Color&) const = default;
};

// The settings' packed colour value: R + G*256 + B*65536 + A*16777216.
Color ColorFromValue(uint32_t value);

struct Point {
  double x = 0;
  double y = 0;
};

// Raster text has hard pixel edges (no antialiasing) and whole-pixel
// metrics; vector text is antialiased and measured in fractions of a pixel.
enum class TextMode { Raster, Vector };

struct TextExtent {
  double width = 0;
  double height = 0;
};

// Turns one straight pixel into the pixel that gets drawn.
using PixelFilter = Color (*)(Color);

using Surface = CHandle<cairo_surface_t, cairo_surface_destroy>;

class Canvas {
 public:
  // Fully transparent; nullopt when the size is not positive or cairo cannot
  // hold it (more than 32767 pixels a side, or out of memory).
  static std::optional<Canvas> Create(int width, int height);
  // Every pixel set to the colour.
  static std::optional<Canvas> Create(int width, int height, Color fill);

  int width() const;
  int height() const;

  Color pixel(int x, int y) const;
  void setPixel(int x, int y, Color color);
  // One row from width() straight RGBA pixels, four bytes each.
  void setRowRgba(int y, const uint8_t* rgba);

  // Vector drawing, antialiased, blending over what is there.
  void fill(Color color);
  void fillRectangle(double x, double y, double width, double height, Color color);
  void fillPolygon(std::span<const Point> corners, Color color);

  // Sets the 4-connected region of pixels that equal the pixel at (x, y) to
  // the colour. A seed outside the picture changes nothing.
  void floodFill(int x, int y, Color color);

  // Blends the source over this picture with its top left corner at (x, y),
  // every source alpha scaled by opacity / 255. With a filter the blend is
  // the filter's alone: each covered pixel becomes the filter's result for
  // the source pixel at that opacity, whatever was there before.
  void drawImage(const Canvas& source, int x, int y, uint8_t opacity,
                 PixelFilter filter = nullptr);

  // Size of one line of text in the font: the advance width and the line
  // height. Raster sizes are whole pixels.
  TextExtent measureText(const WatermarkFont& font, std::string_view text, TextMode mode) const;
  // Draws one line of text with the top left of its line box at (x, y),
  // blending the text colour over the picture.
  void drawText(const WatermarkFont& font, double x, double y, std::string_view text,
                Color textColor, TextMode mode);
  // Raster text on an opaque background: the line box is first set to the
  // background colour, then the glyphs are blended over it in the text colour.
  void drawTextOnBackground(const WatermarkFont& font, int x, int y, std::string_view text,
                            Color textColor, Color backColor);

  // The picture as a PNG file (8-bit RGBA, straight alpha); empty when
  // encoding failed.
  std::vector<uint8_t> encodePng() const;

  cairo_surface_t* surface() const { return surface_.get(); }

 private:
  explicit Canvas(Surface surface) : surface_(std::move(surface)) {}
  void replaceThroughFilter(const Canvas& source, int x, int y, uint8_t opacity,
                            PixelFilter filter);
  Surface surface_;
};

// Largest picture LoadImageFile decodes, and largest text stamp the engine
// draws. The dimensions come from the file header, so an oversized or hostile
// file is refused before any pixel memory is allocated; an absurd font size
// or padding would likewise ask for gigabytes of drawing space. A watermark
// is a small stamp, and 32 megapixels (128 MiB as 32-bit pixels) is far
// beyond any sensible one while staying affordable alongside the photo it is
// stamped on.
inline constexpr int kMaxLoadedImageSide = 16384;
inline constexpr int64_t kMaxLoadedImagePixels = 32 * 1024 * 1024;
// The file itself: the largest stamp as an uncompressed PNG of 16-bit RGBA
// is 256 MiB, so nothing a stamp can be comes near this.
inline constexpr uint64_t kMaxLoadedImageFileBytes = uint64_t{512} << 20;

struct LoadedImage {
  Canvas canvas;
  // The file holds transparency (a PNG with an alpha channel or a
  // transparent palette entry, a 32-bit BMP): it counts as a 32-bit
  // picture, any other as a 24-bit one.
  bool hasAlpha = false;
};

// Decodes a PNG, JPEG or BMP file, recognised by its first bytes. The file
// is opened once, without blocking, and read whole (a FIFO or device under
// the name is refused). nullopt for any other, unreadable, corrupt or
// oversized file.
std::optional<LoadedImage> LoadImageFile(const std::string& path);

}  // namespace kelvaro::platform
