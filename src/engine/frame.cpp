#include "engine/frame.h"

#include <algorithm>
#include <array>

#include <FreeImage.h>

#include "engine/drawing_bitmap.h"
#include "engine/parallel.h"

namespace kelvaro::engine {
namespace {

using platform::Canvas;
using platform::Color;
using platform::Point;

struct Rectangle {
  const std::string FrameSettings::*color;
  double x, y, width, height;
};

struct Side {
  const std::string FrameSettings::*color;
  std::array<Point, 4> corners;
};

Color sideColor(const FrameSettings& frame, const std::string FrameSettings::*color) {
  return platform::ColorFromValue(ParseColor(frame.*color, 255));
}

// Each corner is first filled with one of the colours meeting there, so
// that where the antialiased diagonal edges of two sides meet no background
// shows through between them. The drawing is shifted by whole pixels to the
// part's corner, which leaves every pixel's coverage as it is.
std::optional<Canvas> drawSides(const FrameSettings& f, int width, int height, const Strip& part) {
  auto border = Canvas::Create(part.width, part.height);
  if (!border) return std::nullopt;
  const double X = part.x, Y = part.y;
  const double W = width, H = height;
  const double L = f.solidLeft, R = f.solidRight, T = f.solidTop, B = f.solidBottom;

  const Rectangle corners[] = {
      {&FrameSettings::solidTopColor, 0, 0, L, T},
      {&FrameSettings::solidRightColor, W - R, 0, R, T},
      {&FrameSettings::solidBottomColor, W - R, H - B, R, B},
      {&FrameSettings::solidLeftColor, 0, H - B, L, B},
  };
  const Side sides[] = {
      {&FrameSettings::solidTopColor, {{{0, 0}, {W, 0}, {W - R, T}, {L, T}}}},
      {&FrameSettings::solidRightColor, {{{W, 0}, {W, H}, {W - R, H - B}, {W - R, T}}}},
      {&FrameSettings::solidBottomColor, {{{W, H}, {0, H}, {L, H - B}, {W - R, H - B}}}},
      {&FrameSettings::solidLeftColor, {{{0, H}, {0, 0}, {L, T}, {L, H - B}}}},
  };
  for (const Rectangle& r : corners) {
    border->fillRectangle(r.x - X, r.y - Y, r.width, r.height, sideColor(f, r.color));
  }
  for (const Side& side : sides) {
    std::array<Point, 4> shifted = side.corners;
    for (Point& p : shifted) p = {p.x - X, p.y - Y};
    border->fillPolygon(shifted, sideColor(f, side.color));
  }
  return border;
}

// One strip of the picture with the border blended over it.
Bitmap framedStrip(FIBITMAP* img, const FrameSettings& f, int width, int height, const Strip& strip) {
  Bitmap overlay;
  {
    const std::optional<Canvas> border = DrawBorder(f, width, height, strip);
    if (!border) return nullptr;
    overlay = BitmapFromDrawing(*border);
  }
  if (!overlay) return nullptr;
  const Bitmap under(
      FreeImage_Copy(img, strip.x, strip.y, strip.x + strip.width, strip.y + strip.height));
  if (!under) return nullptr;
  return Bitmap(FreeImage_Composite(overlay.get(), FALSE, nullptr, under.get()));
}

}  // namespace

std::vector<Strip> BorderStrips(const FrameSettings& f, int width, int height) {
  // A side drawn with a negative width lies off the picture; one wider than
  // the picture covers all of it.
  const int top = std::clamp(f.solidTop, 0, height);
  const int bottom = std::clamp(f.solidBottom, 0, height - top);
  const int left = std::clamp(f.solidLeft, 0, width);
  const int right = std::clamp(f.solidRight, 0, width - left);
  const int middle = height - top - bottom;
  const Strip candidates[] = {
      {0, 0, width, top},
      {0, height - bottom, width, bottom},
      {0, top, left, middle},
      {width - right, top, right, middle},
  };
  std::vector<Strip> strips;
  for (const Strip& s : candidates) {
    if (s.width > 0 && s.height > 0) strips.push_back(s);
  }
  return strips;
}

std::optional<Canvas> DrawBorder(const FrameSettings& f, int width, int height, const Strip& part) {
  std::optional<Canvas> border = drawSides(f, width, height, part);
  if (!border) return std::nullopt;
  // The opacity goes over the finished border in one step, so a corner
  // where two sides overlap is no more opaque than either side.
  auto faded = Canvas::Create(part.width, part.height);
  if (!faded) return std::nullopt;
  faded->drawImage(*border, 0, 0, static_cast<uint8_t>(std::clamp(f.solidOpacity, 0, 255)));
  return faded;
}

Bitmap ApplyFrame(Bitmap img, const FrameSettings& f) {
  if (f.doFrame == FrameType::None || !img) return img;
  img = To24Bits(std::move(img));
  if (!img || f.doFrame != FrameType::Solid) return img;

  const int width = static_cast<int>(FreeImage_GetWidth(img.get()));
  const int height = static_cast<int>(FreeImage_GetHeight(img.get()));
  // Outside the strips the border is transparent and the blend would leave
  // every pixel as it is, so only the strips are drawn and blended.
  const std::vector<Strip> strips = BorderStrips(f, width, height);
  std::vector<Bitmap> framed(strips.size());
  RunTasks(strips.size(), [&](size_t i) { framed[i] = framedStrip(img.get(), f, width, height, strips[i]); });
  if (std::any_of(framed.begin(), framed.end(), [](const Bitmap& b) { return !b; })) return img;
  for (size_t i = 0; i < strips.size(); ++i) {
    // A factor above 255 copies the pixels as they are.
    FreeImage_Paste(img.get(), framed[i].get(), strips[i].x, strips[i].y, 256);
  }
  return img;
}

}  // namespace kelvaro::engine
