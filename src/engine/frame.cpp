#include "engine/frame.h"

#include <algorithm>
#include <array>
#include <optional>

#include <FreeImage.h>

#include "engine/drawing_bitmap.h"
#include "platform/canvas.h"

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
// shows through between them.
std::optional<Canvas> drawBorder(const FrameSettings& f, int width, int height) {
  auto border = Canvas::Create(width, height);
  if (!border) return std::nullopt;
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
    border->fillRectangle(r.x, r.y, r.width, r.height, sideColor(f, r.color));
  }
  for (const Side& side : sides) border->fillPolygon(side.corners, sideColor(f, side.color));
  return border;
}

}  // namespace

Bitmap ApplyFrame(Bitmap img, const Settings& s) {
  const FrameSettings& f = s.Frame;
  if (f.doFrame == 0 || !img) return img;
  img = To24Bits(std::move(img));
  if (!img || f.doFrame != 1) return img;

  const int width = static_cast<int>(FreeImage_GetWidth(img.get()));
  const int height = static_cast<int>(FreeImage_GetHeight(img.get()));
  Bitmap frame;
  {
    std::optional<Canvas> border = drawBorder(f, width, height);
    if (!border) return img;
    // The opacity goes over the finished border in one step, so a corner
    // where two sides overlap is no more opaque than either side.
    auto faded = Canvas::Create(width, height);
    if (!faded) return img;
    faded->drawImage(*border, 0, 0, static_cast<uint8_t>(std::clamp(f.solidOpacity, 0, 255)));
    border.reset();
    frame = BitmapFromDrawing(*faded);
  }
  if (!frame) return img;
  Bitmap composite(FreeImage_Composite(frame.get(), FALSE, nullptr, img.get()));
  return composite ? std::move(composite) : std::move(img);
}

}  // namespace kelvaro::engine
