#include "engine/transforms.h"

#include <cmath>

#include <FreeImage.h>

#include "engine/parallel.h"

namespace kelvaro::engine {
namespace {

// Exact value * current / 100, so that a true half such as 500.5 is seen as
// one and goes to the even neighbour, whatever binary fractions would say.
int64_t percentOf(int32_t value, int current) {
  const int64_t scaled = int64_t{value} * current;
  int64_t quotient = scaled / 100;
  int64_t remainder = scaled % 100;
  if (remainder < 0) {  // floor division, so the remainder is 0..99
    remainder += 100;
    quotient -= 1;
  }
  if (remainder > 50 || (remainder == 50 && quotient % 2 != 0)) quotient += 1;
  return quotient;
}

// The other side of a kept aspect ratio. The ratio is held as a 32-bit float
// on purpose: it decides which way borderline sizes round.
int64_t proportionalSide(int64_t target, int longer, int shorter) {
  const float ratio = static_cast<float>(longer) / static_cast<float>(shorter);
  return static_cast<int64_t>(std::round(static_cast<double>(target) / static_cast<double>(ratio)));
}

RGBQUAD backgroundQuad(const std::string& colorText) {
  const uint32_t color = ParseColor(colorText);  // R + G * 256 + B * 65536
  RGBQUAD quad{};
  quad.rgbRed = static_cast<BYTE>(color & 0xFF);
  quad.rgbGreen = static_cast<BYTE>((color >> 8) & 0xFF);
  quad.rgbBlue = static_cast<BYTE>((color >> 16) & 0xFF);
  quad.rgbReserved = 0;
  return quad;
}

// The FreeImage filter for a resize algorithm; a code outside the list gives
// Bicubic.
FREE_IMAGE_FILTER resizeFilter(ResizeAlgorithm algorithm) {
  switch (algorithm) {
    case ResizeAlgorithm::Box: return FILTER_BOX;
    case ResizeAlgorithm::Bilinear: return FILTER_BILINEAR;
    case ResizeAlgorithm::BSpline: return FILTER_BSPLINE;
    case ResizeAlgorithm::Bicubic: return FILTER_BICUBIC;
    case ResizeAlgorithm::CatmullRom: return FILTER_CATMULLROM;
    case ResizeAlgorithm::Lanczos: return FILTER_LANCZOS3;
    default: return FILTER_BICUBIC;
  }
}

// FreeImage's B-spline rotation turns a 24-bit picture's colour channels
// each on its own; turning them on separate cores and joining them gives the
// same pixels. Other pictures, and a machine with one core, take the one call
// on the whole. (Done channel by channel, the simple rotation and the resize
// cost more work in all than the second core saves, so they stay whole.)
bool splitsByChannel(const Bitmap& img) {
  return CoreCount() > 1 && FreeImage_GetImageType(img.get()) == FIT_BITMAP &&
         FreeImage_GetBPP(img.get()) == 24;
}

// B-spline interpolation about the centre; the picture keeps its size.
Bitmap rotateAdvanced(Bitmap img, int angle) {
  const double centreX = FreeImage_GetWidth(img.get()) / 2.0;
  const double centreY = FreeImage_GetHeight(img.get()) / 2.0;
  const auto turn = [angle, centreX, centreY](FIBITMAP* picture) {
    return Bitmap(FreeImage_RotateEx(picture, angle, 0, 0, centreX, centreY, FALSE));
  };
  if (!splitsByChannel(img)) return turn(img.get());
  return ForEachChannel(std::move(img), turn);
}

}  // namespace

int64_t Measure(int32_t value, SizeUnit unit, int current) {
  switch (unit) {
    case SizeUnit::Pixels:
      return value;
    case SizeUnit::Percent:
      return percentOf(value, current);
    default:
      return 0;
  }
}

std::optional<ImageSize> ResizeTarget(const ResizeSettings& s, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const int64_t targetWidth = Measure(s.imageWidth, s.imageWidthUnit, width);
  const int64_t targetHeight = Measure(s.imageHeight, s.imageHeightUnit, height);
  if (targetWidth <= 0 || targetHeight <= 0) return std::nullopt;
  if (targetWidth == width && targetHeight == height) return std::nullopt;
  if (s.imageResizeType == ResizeType::LargeImages && width < targetWidth &&
      height < targetHeight) {
    return std::nullopt;  // small images are never enlarged
  }

  int64_t finalWidth = targetWidth;
  int64_t finalHeight = targetHeight;
  if (s.keepAspectRatio == 1) {
    if (width >= height) {
      finalHeight = proportionalSide(targetWidth, width, height);
    } else {
      finalWidth = proportionalSide(targetHeight, height, width);
    }
  }
  // A very flat picture can round its short side to nothing; keep one row.
  if (finalWidth < 1) finalWidth = 1;
  if (finalHeight < 1) finalHeight = 1;
  return ImageSize{finalWidth, finalHeight};
}

Bitmap Rotate(Bitmap img, const RotationSettings& s) {
  if (!img || s.doImageRotation == 0) return img;
  const int angle = s.imageRotation;
  if (angle < 1 || angle > 359) return img;

  const unsigned bpp = FreeImage_GetBPP(img.get());
  if (bpp <= 16 || bpp > 32) {
    img = To24Bits(std::move(img));
    if (!img) return img;
  }

  switch (s.imageRotationType) {
    case RotationType::Simple: {
      const RGBQUAD background = backgroundQuad(s.imageRotationBackColor);
      return Bitmap(FreeImage_Rotate(img.get(), angle, &background));
    }
    case RotationType::Advanced:
      return rotateAdvanced(std::move(img), angle);
    default:
      return img;
  }
}

Bitmap Resize(Bitmap img, int width, int height, const ResizeSettings& s) {
  if (!img || s.doImageResize == 0) return img;
  const std::optional<ImageSize> target = ResizeTarget(s, width, height);
  if (!target) return img;
  // Such a picture could never be written (a side too long, or more bytes
  // than a PSD holds), and sizes far beyond it would overflow FreeImage's
  // int arguments and buffers: give up before anything is allocated.
  if (target->width > kMaxPsdSide || target->height > kMaxPsdSide ||
      !FitsPsd(static_cast<uint64_t>(target->width), static_cast<uint64_t>(target->height))) {
    return nullptr;
  }
  return Bitmap(FreeImage_Rescale(img.get(), static_cast<int>(target->width),
                                  static_cast<int>(target->height),
                                  resizeFilter(s.imageResizeAlgorithm)));
}

Bitmap Flip(Bitmap img, const FlipSettings& s) {
  if (!img) return img;
  if (s.doImageFlipHorizontal == 1) FreeImage_FlipHorizontal(img.get());
  if (s.doImageFlipVertical == 1) FreeImage_FlipVertical(img.get());
  return img;
}

}  // namespace kelvaro::engine
