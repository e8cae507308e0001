/*
 * Reads a JPEG's frame header without decoding anything, reading the file in a buffer that starts
 * at 64 KiB and grows fourfold up to kMaxFrameSearchBytes until findFrame either finds the header
 * or rules it out. The PhotoFrame it fills, with its Exif orientation, feeds two estimates.
 * SizeAfterSteps predicts the size the steps leave, and ConversionPeakBytes predicts the memory
 * held at the peak. Both start from the upright size and then apply the rotation and resize
 * settings in chain order.
 */
#include "engine/photo_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include <sys/stat.h>

#include "engine/byte_order.h"
#include "engine/jpeg_guard.h"
#include "engine/photo_metadata.h"
#include "platform/file_descriptor.h"

namespace kelvaro::engine {

namespace {

constexpr uint64_t kPeakBytesPerPixel = 16;

// The start-of-frame markers: C0 to CF but DHT (C4), JPG (C8) and DAC (CC).
bool isFrameMarker(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

enum class Walk { Found, NeedMore, Never };

// Walks the segments of bytes up to the frame header and reads it into frame.
Walk findFrame(std::span<const uint8_t> bytes, PhotoFrame& frame) {
  // Four bytes are enough for the start-of-image marker and the first marker after it.
  if (bytes.size() < 4) return Walk::NeedMore;
  if (bytes[0] != 0xFF || bytes[1] != 0xD8) return Walk::Never;
  size_t at = 2;
  for (;;) {
    if (at >= bytes.size()) return Walk::NeedMore;
    if (bytes[at] != 0xFF) return Walk::Never;
    while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
    if (at >= bytes.size()) return Walk::NeedMore;
    const uint8_t marker = bytes[at++];
    // Standalone markers carry no length field, so the walk goes on right after them.
    if (IsStandaloneMarker(marker)) continue;
    // A scan or end-of-image marker before any frame header means no header can follow.
    if (marker == 0xDA || marker == 0xD9) return Walk::Never;
    if (at + 2 > bytes.size()) return Walk::NeedMore;
    const uint16_t length = ReadBig16(&bytes[at]);
    if (length < 2) return Walk::Never;
    // Written as a subtraction so it cannot overflow. The check at 43 keeps at within the buffer,
    // and the length counts its own two bytes.
    if (length > bytes.size() - at) return Walk::NeedMore;
    if (isFrameMarker(marker)) {
      // The payload holds precision at 0, height at 1, width at 3 and components at 5, which needs
      // 2 + 6 bytes.
      if (length < 8) return Walk::Never;
      const uint8_t* payload = &bytes[at + 2];
      frame.height = ReadBig16(payload + 1);
      frame.width = ReadBig16(payload + 3);
      frame.components = payload[5];
      if (frame.width == 0 || frame.height == 0) return Walk::Never;
      return Walk::Found;
    }
    // The length includes its own two bytes, so this lands on the next marker's 0xFF.
    at += length;
  }
}

// Width and height once the Exif orientation has turned the picture.
ImageSize upright(const PhotoFrame& frame) {
  // Orientations 5 to 8 transpose the picture: a 4000x3000 frame stored with orientation 6 stands
  // as 3000x4000.
  const bool turned = frame.orientation >= 5 && frame.orientation <= 8;
  return turned ? ImageSize{frame.height, frame.width} : ImageSize{frame.width, frame.height};
}

bool rotates(const RotationSettings& r) {
  return r.doImageRotation != 0 && r.imageRotation >= 1 && r.imageRotation <= 359;
}

// The canvas of a simple rotation, at least as large as FreeImage's.
ImageSize rotatedBounds(ImageSize size, int angle) {
  const double radians = angle * std::numbers::pi / 180.0;
  const double c = std::abs(std::cos(radians));
  const double s = std::abs(std::sin(radians));
  const auto w = static_cast<double>(size.width);
  const auto h = static_cast<double>(size.height);
  // For example, 100x50 at 30 degrees gives ceil(86.6 + 25) + 2 = 114 by ceil(50 + 43.3) + 2 = 96.
  return {static_cast<int64_t>(std::ceil(w * c + h * s)) + 2,
          static_cast<int64_t>(std::ceil(w * s + h * c)) + 2};
}

uint64_t area(ImageSize size) {
  return static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height);
}

// Resize only takes sizes an int holds; larger ones fail the file there.
std::optional<ImageSize> resized(const ResizeSettings& s, ImageSize size) {
  // With nullopt, callers keep the size they had.
  if (s.doImageResize == 0 || size.width > INT32_MAX || size.height > INT32_MAX) {
    return std::nullopt;
  }
  return ResizeTarget(s, static_cast<int>(size.width), static_cast<int>(size.height));
}

}  // namespace

std::optional<PhotoFrame> ReadPhotoFrame(const std::string& path) {
  const platform::FileDescriptor file = platform::OpenRegularFile(path);
  if (!file) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::nullopt;
  PhotoFrame frame;
  frame.fileBytes = static_cast<uint64_t>(info.st_size);
  std::vector<uint8_t> bytes;
  size_t want = 64 * 1024;
  for (;;) {
    const size_t had = bytes.size();
    bytes.resize(want);
    // The buffer is grown to want, then cut back to what was actually read.
    const size_t got = platform::ReadUpTo(file, bytes.data() + had, want - had);
    bytes.resize(had + got);
    switch (findFrame(bytes, frame)) {
      case Walk::Found:
        frame.orientation = ReadExifOrientation(bytes);
        return frame;
      case Walk::Never:
        return std::nullopt;
      case Walk::NeedMore:
        break;
    }
    // A short read means the whole file is already in the buffer. The buffer sizes run 64 KiB, 256
    // KiB, 1 MiB, 4 MiB, then 16 MiB.
    if (bytes.size() < want || want >= kMaxFrameSearchBytes) return std::nullopt;
    want = std::min<size_t>(want * 4, kMaxFrameSearchBytes);
  }
}

std::optional<ImageSize> SizeAfterSteps(const Settings& settings, const PhotoFrame& frame) {
  ImageSize size = upright(frame);
  const RotationSettings& r = settings.Transform.rotation;
  if (rotates(r) && r.imageRotationType == RotationType::Simple) {
    if (r.imageRotation % 90 != 0) return std::nullopt;
    // 90 and 270 swap the sides; 180 keeps them.
    if (r.imageRotation % 180 != 0) std::swap(size.width, size.height);
  }
  if (const std::optional<ImageSize> target = resized(settings.Transform.resize, size)) {
    size = *target;
  }
  return size;
}

uint64_t ConversionPeakBytes(const Settings& settings, const PhotoFrame& frame) {
  ImageSize size = upright(frame);
  uint64_t largest = area(size);
  const RotationSettings& r = settings.Transform.rotation;
  if (rotates(r) && r.imageRotationType == RotationType::Simple) {
    // Unlike SizeAfterSteps, every angle goes through the bounds, so even a right angle counts the
    // two-pixel margin.
    size = rotatedBounds(size, r.imageRotation);
    largest = std::max(largest, area(size));
  }
  // A target beyond what a PSD holds fails the file before it is allocated.
  const std::optional<ImageSize> target = resized(settings.Transform.resize, size);
  if (target && target->width <= kMaxPsdSide && target->height <= kMaxPsdSide) {
    largest = std::max(largest, area(*target));
  }
  // For example, an unrotated, unresized 4000x3000 photo gives 12,000,000 × 16 = 192,000,000 bytes
  // plus the file's size.
  return largest * kPeakBytesPerPixel + frame.fileBytes;
}

}  // namespace kelvaro::engine
