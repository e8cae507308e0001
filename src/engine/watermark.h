#pragma once
// The watermark: a block of text or a small picture, drawn into its own
// 32-bit bitmap, rotated, cut to its area, placed at one of nine positions
// and blended over the image by its alpha.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bitmap.h"
#include "engine/run_records.h"
#include "platform/canvas.h"
#include "platform/watermark_font.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// With no watermark type the image passes through. Any other type, one
// outside the list too, brings it to 24 bits (no image when that fails); a
// text watermark stamps the text (when font is loaded), an image watermark
// the picture file. Whatever cannot be drawn
// leaves the image unstamped.
// The frame's settings give the area inside the frame; job gives the values
// of the text's tokens.
Bitmap ApplyWatermark(Bitmap img, const WatermarkSettings& w, const FrameSettings& frame,
                      const Job& job, const platform::WatermarkFont* font);

// The stamps before rotation and placement, as 32-bit bitmaps with alpha;
// nullptr when there is nothing to stamp.
Bitmap RenderText(const WatermarkSettings& w, const Job& job, const platform::WatermarkFont* font);
Bitmap RenderImage(const WatermarkSettings& w);

// --- The rules behind them, pure so they can be checked on their own.
//
// Positions and sizes are worked out in 64 bits: frame sides, offsets,
// padding and leading are 32-bit settings of any value, and their sums and
// differences must neither wrap nor be undefined. Whatever the values, a
// stamp lands somewhere, is cut to the picture, or is left out.

// The rectangle a watermark is placed in: the whole image, or with the
// frame's boundary and a frame the part inside the frame's borders.
struct Area {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  friend bool operator==(const Area&, const Area&) = default;
};
Area PlacementArea(Boundary boundary, const FrameSettings& frame, int imageWidth, int imageHeight);

struct Extent {
  int64_t width = 0;
  int64_t height = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};

// The stamp's size after cutting its right and bottom so that, offset
// included, it fits the area; nullopt when nothing is left.
std::optional<Extent> FitToArea(Extent stamp, const Area& area, int xOffset, int yOffset);

struct Spot {
  int64_t x = 0;
  int64_t y = 0;
  friend bool operator==(const Spot&, const Spot&) = default;
};

// Top left corner of a stamp of the given size at a position (a code
// outside the list: the area's corner), in image coordinates. Centred axes
// ignore their offset.
Spot PlaceInArea(Position position, const Area& area, int xOffset, int yOffset, Extent stamp);

// The part of a stamp at spot that lies on an imageWidth x imageHeight
// image: a rectangle of the stamp (from source, extent) and where it goes.
// nullopt when no pixel of the stamp falls on the image.
struct Clip {
  Spot source;
  Extent extent;
  Spot target;
  friend bool operator==(const Clip&, const Clip&) = default;
};
std::optional<Clip> ClipToImage(Spot spot, Extent stamp, int imageWidth, int imageHeight);

// The whole placement of a stamp of the given size on an imageWidth x
// imageHeight image: its area, the cut to the area, the position and the
// clip to the image. nullopt when nothing of it is stamped.
std::optional<Clip> PlaceStamp(Boundary boundary, const FrameSettings& frame, Position position,
                               int xOffset, int yOffset, Extent stamp, int imageWidth,
                               int imageHeight);

// The text split at every "%eol%", found whatever its letter case.
std::vector<std::string> SplitWatermarkLines(std::string_view text);

// Size of the text block from the raster size of each line: its width and
// height including the padding on every side, and the advance from one
// line's top to the next. Several lines are at least 10 pixels wide and
// high each; a single line is as large as it measures. Sizes beyond the
// range of int are held at its ends (and then refused as too large or as
// empty by the caller).
struct TextBlock {
  int width = 0;
  int height = 0;
  int advance = 0;
  friend bool operator==(const TextBlock&, const TextBlock&) = default;
};
TextBlock LayoutTextBlock(std::span<const platform::TextExtent> lines, int leading, int padding);

// Left edge of a line in a block of blockWidth (padding included) for an
// alignment: left, centred or right; 0 for a code outside the list.
int AlignLine(TextAlignment alignment, int blockWidth, int lineWidth, int padding);

// The grey of a pixel (77 R + 150 G + 29 B) / 256 in all three colours,
// its alpha kept.
platform::Color GreyPixel(platform::Color c);

}  // namespace kelvaro::engine
