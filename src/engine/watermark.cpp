/*
 * Stamps a watermark onto an image. ApplyWatermark brings the image to 24 bits, renders the stamp
 * as text or a picture, may rotate it, and then passes its size to PlaceStamp. PlaceStamp chains
 * four pure steps in order: the area, the cut to that area, the position inside it, and the clip
 * to the picture. blendStamp then composites only the covered rectangle and pastes it back. Once
 * the image is at 24 bits, a stamp that cannot be made, rotated, placed or blended leaves the
 * image unstamped.
 */
#include "engine/watermark.h"

#include <algorithm>

#include <FreeImage.h>

namespace kelvaro::engine {
namespace {

// How a position places the stamp on each axis.
enum class Rule { Offset, Centre, Far };

// Each of the nine positions picks one of the three rules per axis, so a single coordinate
// function serves both axes.
struct PositionRule {
  Rule x;
  Rule y;
};

// Nothing for a code outside the list.
std::optional<PositionRule> ruleOf(Position position) {
  switch (position) {
    case Position::TopLeft: return PositionRule{Rule::Offset, Rule::Offset};
    case Position::TopCenter: return PositionRule{Rule::Centre, Rule::Offset};
    case Position::TopRight: return PositionRule{Rule::Far, Rule::Offset};
    case Position::MiddleLeft: return PositionRule{Rule::Offset, Rule::Centre};
    case Position::MiddleCenter: return PositionRule{Rule::Centre, Rule::Centre};
    case Position::MiddleRight: return PositionRule{Rule::Far, Rule::Centre};
    case Position::BottomLeft: return PositionRule{Rule::Offset, Rule::Far};
    case Position::BottomCenter: return PositionRule{Rule::Centre, Rule::Far};
    case Position::BottomRight: return PositionRule{Rule::Far, Rule::Far};
    default: return std::nullopt;
  }
}

// Example with an area of 1000, a stamp of 200 and an offset of 10: Offset gives 10, Centre gives
// 400 and Far gives 790. A centred stamp wider than its area comes out negative and is trimmed
// later by ClipToImage. The final return is only reached for a rule value outside the enum.
int64_t coordinate(Rule rule, int64_t areaSide, int64_t stampSide, int64_t offset) {
  switch (rule) {
    case Rule::Offset:
      return offset;
    case Rule::Centre:
      return (areaSide - stampSide) / 2;
    case Rule::Far:
      return areaSide - stampSide - offset;
  }
  return 0;
}

// The per-kind settings of the two watermark types.
struct Placement {
  Boundary boundary;
  Position position;
  int xOffset;
  int yOffset;
  int rotation;
};

// Every type other than Text takes the image fields; the caller has already turned away None.
Placement placementOf(const WatermarkSettings& w) {
  if (w.doWatermark == WatermarkType::Text) {
    return {w.textBoundary, w.textPosition, w.textXOffset, w.textYOffset, w.textRotation};
  }
  return {w.imageBoundary, w.imagePosition, w.imageXOffset, w.imageYOffset, w.imageRotation};
}

Extent sizeOf(FIBITMAP* bitmap) {
  return {FreeImage_GetWidth(bitmap), FreeImage_GetHeight(bitmap)};
}

// A clip lies on the image, so each of its values fits an int.
int pixels(int64_t value) { return static_cast<int>(value); }

// Blends the clipped stamp over the image where it lies. Only the covered
// rectangle of the image takes part: outside the stamp the blend would
// leave every pixel as it is.
Bitmap blendStamp(Bitmap img, FIBITMAP* stamp, const Clip& clip) {
  // FreeImage_Copy takes exclusive right and bottom corners, so both copies are exactly
  // clip.extent in size. Compositing then lays the stamp's alpha over the matching patch of the
  // image.
  Bitmap part(FreeImage_Copy(stamp, pixels(clip.source.x), pixels(clip.source.y),
                             pixels(clip.source.x + clip.extent.width),
                             pixels(clip.source.y + clip.extent.height)));
  if (!part) return img;
  Bitmap under(FreeImage_Copy(img.get(), pixels(clip.target.x), pixels(clip.target.y),
                              pixels(clip.target.x + clip.extent.width),
                              pixels(clip.target.y + clip.extent.height)));
  if (!under) return img;
  Bitmap blended(FreeImage_Composite(part.get(), FALSE, nullptr, under.get()));
  if (!blended) return img;
  // A factor above 255 copies the pixels as they are.
  FreeImage_Paste(img.get(), blended.get(), pixels(clip.target.x), pixels(clip.target.y), 256);
  return img;
}

}  // namespace

// The borders are subtracted in 64 bits. For example, an 800 x 600 image with 20-pixel borders
// gives {20, 20, 760, 560}. Borders wider than the image leave a size of zero or less, which
// FitToArea rejects.
Area PlacementArea(Boundary boundary, const FrameSettings& frame, int imageWidth, int imageHeight) {
  if (boundary != Boundary::Frame || frame.doFrame == FrameType::None) {
    return {0, 0, imageWidth, imageHeight};
  }
  return {frame.solidLeft, frame.solidTop,
          int64_t{imageWidth} - frame.solidLeft - frame.solidRight,
          int64_t{imageHeight} - frame.solidTop - frame.solidBottom};
}

// Only a side that overruns is cut, and the offset counts even on a centred axis. For example, an
// area width of 500, a stamp of 300 and an offset of 250 leave 250. A negative offset never causes
// a cut.
std::optional<Extent> FitToArea(Extent stamp, const Area& area, int xOffset, int yOffset) {
  Extent fitted = stamp;
  if (stamp.width + xOffset > area.width) fitted.width = area.width - xOffset;
  if (stamp.height + yOffset > area.height) fitted.height = area.height - yOffset;
  if (fitted.width <= 0 || fitted.height <= 0) return std::nullopt;
  return fitted;
}

// An unknown position leaves the spot at 0,0, which is then shifted to the area's corner.
Spot PlaceInArea(Position position, const Area& area, int xOffset, int yOffset, Extent stamp) {
  Spot spot;
  if (const std::optional<PositionRule> rule = ruleOf(position)) {
    spot.x = coordinate(rule->x, area.width, stamp.width, xOffset);
    spot.y = coordinate(rule->y, area.height, stamp.height, yOffset);
  }
  return {spot.x + area.x, spot.y + area.y};
}

// Example: a spot at x -50 with width 200 on a 1000-wide image gives left 0, right 150, source x
// 50 and extent 150.
std::optional<Clip> ClipToImage(Spot spot, Extent stamp, int imageWidth, int imageHeight) {
  const int64_t left = std::max<int64_t>(spot.x, 0);
  const int64_t top = std::max<int64_t>(spot.y, 0);
  const int64_t right = std::min<int64_t>(spot.x + stamp.width, imageWidth);
  const int64_t bottom = std::min<int64_t>(spot.y + stamp.height, imageHeight);
  if (right <= left || bottom <= top) return std::nullopt;
  return Clip{{left - spot.x, top - spot.y}, {right - left, bottom - top}, {left, top}};
}

std::optional<Clip> PlaceStamp(Boundary boundary, const FrameSettings& frame, Position position,
                               int xOffset, int yOffset, Extent stamp, int imageWidth,
                               int imageHeight) {
  const Area area = PlacementArea(boundary, frame, imageWidth, imageHeight);
  const std::optional<Extent> fitted = FitToArea(stamp, area, xOffset, yOffset);
  if (!fitted) return std::nullopt;
  const Spot spot = PlaceInArea(position, area, xOffset, yOffset, *fitted);
  // A negative offset or a centred stamp larger than its area would reach
  // past the picture's edge; what lies on the picture is still stamped.
  return ClipToImage(spot, *fitted, imageWidth, imageHeight);
}

Bitmap ApplyWatermark(Bitmap img, const WatermarkSettings& w, const FrameSettings& frame,
                      const Job& job, const platform::WatermarkFont* font) {
  // The None check comes before the conversion, so an image with no watermark keeps its depth.
  if (w.doWatermark == WatermarkType::None || !img) return img;
  img = To24Bits(std::move(img));
  if (!img) return img;

  Bitmap stamp;
  if (w.doWatermark == WatermarkType::Text) stamp = RenderText(w, job, font);
  if (w.doWatermark == WatermarkType::Image) stamp = RenderImage(w);
  if (!stamp) return img;

  const Placement placement = placementOf(w);
  // The stamp's canvas grows with the turn, so placement uses the size after rotation.
  if (placement.rotation >= 1 && placement.rotation <= 359) {
    Bitmap rotated(FreeImage_Rotate(stamp.get(), placement.rotation, nullptr));
    if (!rotated) return img;
    stamp = std::move(rotated);
  }

  const std::optional<Clip> clip =
      PlaceStamp(placement.boundary, frame, placement.position, placement.xOffset,
                 placement.yOffset, sizeOf(stamp.get()), pixels(FreeImage_GetWidth(img.get())),
                 pixels(FreeImage_GetHeight(img.get())));
  if (!clip) return img;
  return blendStamp(std::move(img), stamp.get(), *clip);
}

}  // namespace kelvaro::engine
