#include "engine/work_estimate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>
#include <utility>

#include <unistd.h>

#include "engine/byte_order.h"
#include "engine/jpeg_guard.h"
#include "engine/transforms.h"
#include "platform/file_descriptor.h"

namespace kelvaro::engine {

namespace {

// A real photo reaches its frame header within a few dozen segments.
constexpr int kMaxHeaderSegments = 512;

bool isFrameHeader(uint8_t marker) {
  // SOF0 to SOF15 but for DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool readAt(int fd, uint8_t* into, size_t size, off_t at) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, into + got, size - got, at + static_cast<off_t>(got));
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The costs of the phases, per million pixels where a step works on every
// pixel, measured on photos of 0.15 to 48 million pixels (a loaded machine
// takes up to twice as long: the costs only need to keep their proportions).
constexpr double kFileCost = 5;         // opening, reading and the metadata
constexpr double kDecodeCost = 10;
constexpr double kRightAngleCost = 6;   // a quarter, half or three-quarter turn
// Any other turn reads the picture across its rows, which costs more a pixel
// the less of the picture the caches hold: about 100 for a small photo,
// three times that from 12 million pixels on.
constexpr double kRotationCost = 100;
constexpr double kRotationGrowth = 6;   // million pixels that add the cost once more
constexpr double kRotationGrowthEnd = 12;
constexpr double kSplineRotationFactor = 1.6;
constexpr double kResizeCost = 20;      // of the larger of the sizes
constexpr double kFlipCost = 2;
constexpr double kColorCost = 3;
constexpr double kGreyscaleCost = 3;
constexpr double kThresholdCost = 5;
constexpr double kDitherCost = 10;
constexpr double kFrameCost = 2;
constexpr double kWatermarkCost = 1;
constexpr double kSaveCost = 40;        // the output depth and the PSD, of the output
constexpr double kSyncCost = 3;
// A file whose size cannot be read fails before its first step.
constexpr double kUnreadableCost = 1;

double megapixels(double width, double height) { return width * height / 1e6; }

// The canvas a simple turn by degrees gives a width x height picture.
std::pair<double, double> turnedCanvas(double width, double height, int degrees) {
  const double angle = degrees * std::numbers::pi / 180;
  const double c = std::abs(std::cos(angle));
  const double s = std::abs(std::sin(angle));
  return {width * c + height * s, width * s + height * c};
}

}  // namespace

std::optional<PhotoSize> ReadPhotoSize(const std::string& path) {
  const platform::FileDescriptor file = platform::OpenRegularFile(path);
  if (!file) return std::nullopt;
  uint8_t bytes[4];
  if (!readAt(file.get(), bytes, 2, 0) || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    return std::nullopt;
  }
  off_t at = 2;
  for (int segment = 0; segment < kMaxHeaderSegments; ++segment) {
    if (!readAt(file.get(), bytes, 2, at) || bytes[0] != 0xFF) return std::nullopt;
    const uint8_t marker = bytes[1];
    if (marker == 0xFF) {  // a fill byte
      ++at;
      continue;
    }
    at += 2;
    if (IsStandaloneMarker(marker)) continue;
    if (marker == 0xD9 || marker == 0xDA || !readAt(file.get(), bytes, 2, at)) {
      return std::nullopt;
    }
    const uint16_t length = ReadBig16(bytes);
    if (length < 2) return std::nullopt;
    if (isFrameHeader(marker)) {
      uint8_t frame[5];
      if (length < 7 || !readAt(file.get(), frame, sizeof frame, at + 2)) return std::nullopt;
      const PhotoSize size{ReadBig16(frame + 3), ReadBig16(frame + 1)};
      if (size.width == 0 || size.height == 0) return std::nullopt;
      return size;
    }
    at += length;
  }
  return std::nullopt;
}

PhaseCosts EstimatePhaseCosts(const Settings& settings, std::optional<PhotoSize> size) {
  PhaseCosts costs{};
  if (!size) {
    costs[0] = kUnreadableCost;
    return costs;
  }
  double width = size->width;
  double height = size->height;
  const double input = megapixels(width, height);
  costs[0] = kFileCost + kDecodeCost * input;

  const RotationSettings& rotation = settings.Transform.rotation;
  if (rotation.doImageRotation != 0 && rotation.imageRotation >= 1 &&
      rotation.imageRotation <= 359) {
    const double turn =
        kRotationCost * input * (1 + std::min(input, kRotationGrowthEnd) / kRotationGrowth);
    if (rotation.imageRotationType == RotationType::Advanced) {
      costs[1] = kSplineRotationFactor * turn;
    } else if (rotation.imageRotationType == RotationType::Simple) {
      costs[1] = rotation.imageRotation % 90 == 0 ? kRightAngleCost * input : turn;
      std::tie(width, height) = turnedCanvas(width, height, rotation.imageRotation);
    }
  }
  const ResizeSettings& resize = settings.Transform.resize;
  if (resize.doImageResize != 0) {
    const auto clamped = [](double side) {
      return static_cast<int>(std::min(side, double{std::numeric_limits<int>::max()}));
    };
    if (const std::optional<ImageSize> target =
            ResizeTarget(resize, clamped(width), clamped(height))) {
      const double before = megapixels(width, height);
      width = static_cast<double>(target->width);
      height = static_cast<double>(target->height);
      costs[2] = kResizeCost * std::max(before, megapixels(width, height));
    }
  }
  const double output = megapixels(width, height);
  const FlipSettings& flip = settings.Transform.flip;
  const AdjustmentSettings& adjustment = settings.Adjustment;
  const auto when = [output](bool on, double cost) { return on ? cost * output : 0.0; };
  costs[3] = when(flip.doImageFlipHorizontal != 0 || flip.doImageFlipVertical != 0, kFlipCost);
  costs[4] = when(adjustment.correction.doImageColorCorrection != 0, kColorCost);
  costs[5] = when(adjustment.greyscale.doImageGreyscale != 0, kGreyscaleCost);
  costs[6] = when(adjustment.threshold.doImageThreshold != 0, kThresholdCost);
  costs[7] = when(adjustment.dither.doImageDither != 0, kDitherCost);
  costs[8] = when(settings.Frame.doFrame != FrameType::None, kFrameCost);
  costs[9] = when(settings.Watermark.doWatermark != WatermarkType::None, kWatermarkCost);
  costs[10] = kSaveCost * output;
  // Phase 12 waits for the files before it to be named: no work of its own.
  costs[12] = kSyncCost * output;
  // Phase 14, the name itself, is too short to count.
  return costs;
}

}  // namespace kelvaro::engine
