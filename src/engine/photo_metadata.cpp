#include "engine/photo_metadata.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/byte_order.h"
#include "engine/exif_structure.h"
#include "engine/jpeg_guard.h"

namespace kelvaro::engine {

namespace {

constexpr uint8_t kIccTag[] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr uint8_t kJfifTag[] = {'J', 'F', 'I', 'F', 0};
constexpr uint8_t kExifTag[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr size_t kIccHeaderBytes = 128;
// Photoshop keeps the resolution as a signed 16.16 fixed-point number.
constexpr double kMaxDpi = 32767.0;

bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> tag) {
  return bytes.size() >= tag.size() && std::memcmp(bytes.data(), tag.data(), tag.size()) == 0;
}

// A chunk numbers itself and the count in one byte each.
constexpr size_t kMaxIccChunks = 255;

struct IccChunk {
  int sequence = 0;
  int count = 0;
  std::span<const uint8_t> data;
};

// Joins the chunks in their sequence order: every chunk must name the same
// count, and each number from 1 to that count must appear exactly once.
// broken says that a chunk was cut short or one came beyond any count.
IccProfile joinIccChunks(const std::vector<IccChunk>& chunks, bool broken) {
  IccProfile profile;
  if (chunks.empty() && !broken) return profile;
  profile.state = IccProfileState::Malformed;
  if (broken) return profile;
  const int count = chunks.front().count;
  if (count < 1 || chunks.size() != static_cast<size_t>(count)) return profile;
  std::vector<const IccChunk*> ordered(static_cast<size_t>(count), nullptr);
  size_t total = 0;
  for (const IccChunk& chunk : chunks) {
    if (chunk.count != count || chunk.sequence < 1 || chunk.sequence > count) return profile;
    const IccChunk*& slot = ordered[static_cast<size_t>(chunk.sequence - 1)];
    if (slot) return profile;
    slot = &chunk;
    total += chunk.data.size();
  }
  if (total > kMaxIccProfileBytes) {
    profile.state = IccProfileState::TooLarge;
    return profile;
  }
  std::vector<uint8_t> joined;
  joined.reserve(total);
  for (const IccChunk* chunk : ordered) {
    joined.insert(joined.end(), chunk->data.begin(), chunk->data.end());
  }
  // The header's first field is the profile's own size.
  if (joined.size() < kIccHeaderBytes || ReadBig32(joined.data()) != joined.size()) return profile;
  profile.state = IccProfileState::Found;
  profile.bytes = std::move(joined);
  return profile;
}

std::optional<Resolution> usable(Resolution resolution) {
  // At least the fixed-point number's smallest step, so it is not stored as 0.
  const auto fits = [](double dpi) {
    return std::isfinite(dpi) && dpi * 65536.0 >= 0.5 && dpi <= kMaxDpi;
  };
  if (resolution.unit == ResolutionUnit::None || !fits(resolution.xDpi()) ||
      !fits(resolution.yDpi())) {
    return std::nullopt;
  }
  return resolution;
}

// The JFIF density, when its unit is an absolute one; unit 0 gives only the
// pixels' aspect ratio.
std::optional<Resolution> jfifDensity(std::span<const uint8_t> payload) {
  if (!startsWith(payload, kJfifTag) || payload.size() < 12) return std::nullopt;
  const uint8_t unit = payload[7];
  if (unit != 1 && unit != 2) return std::nullopt;
  return usable({unit == 1 ? ResolutionUnit::PerInch : ResolutionUnit::PerCm,
                 static_cast<double>(ReadBig16(&payload[8])),
                 static_cast<double>(ReadBig16(&payload[10]))});
}

// The first directory of an Exif block: the resolution tags and the
// orientation. Every read is bounds-checked; a first directory that does
// not hold together gives nothing at all, whatever the rest of the block
// holds.
class FirstDirectoryReader {
 public:
  explicit FirstDirectoryReader(std::span<const uint8_t> tiff) : tiff_(tiff) {
    const std::optional<ExifDirectory> first = FirstExifDirectory(tiff_);
    if (!first) return;
    for (uint32_t i = 0; i < first->entries; ++i) read(first->entry(i));
    if (const std::optional<ExifOrientationEntry> found = FindExifOrientation(tiff_)) {
      orientation_ = found->orientation();
    }
  }

  std::optional<Resolution> resolution() const {
    // ResolutionUnit: 1 no absolute unit, 2 inches (also when absent), 3 cm.
    if (!xResolution_ || !yResolution_ || (unit_ != 2 && unit_ != 3)) return std::nullopt;
    return usable({unit_ == 2 ? ResolutionUnit::PerInch : ResolutionUnit::PerCm, *xResolution_,
                   *yResolution_});
  }

  uint16_t orientation() const { return orientation_; }

 private:
  static constexpr uint16_t kShort = 3;
  static constexpr uint16_t kRational = 5;

  // The first of one or two SHORTs, which the value field holds itself;
  // more would stand elsewhere, at an offset that the field holds instead.
  std::optional<uint16_t> shortValue(size_t entry) const {
    const uint32_t count = tiff_.u32(entry + 4);
    if (tiff_.u16(entry + 2) != kShort || count < 1 || count > 2) return std::nullopt;
    return tiff_.u16(entry + 8);
  }
  std::optional<double> rationalValue(size_t entry) const {
    if (tiff_.u16(entry + 2) != kRational || tiff_.u32(entry + 4) < 1) return std::nullopt;
    const uint32_t at = tiff_.u32(entry + 8);
    if (!tiff_.fits(at, 8)) return std::nullopt;
    const uint32_t numerator = tiff_.u32(at), denominator = tiff_.u32(at + 4);
    if (denominator == 0) return std::nullopt;
    return static_cast<double>(numerator) / denominator;
  }

  void read(size_t entry) {
    switch (tiff_.u16(entry)) {
      case 0x011A:
        xResolution_ = rationalValue(entry);
        break;
      case 0x011B:
        yResolution_ = rationalValue(entry);
        break;
      case 0x0128:
        unit_ = shortValue(entry).value_or(0);
        break;
      default:
        break;
    }
  }

  TiffBytes tiff_;
  std::optional<double> xResolution_;
  std::optional<double> yResolution_;
  uint16_t unit_ = 2;
  uint16_t orientation_ = 1;
};

}  // namespace

std::string IccProfile::colorSpace() const {
  if (state != IccProfileState::Found || bytes.size() < 20) return {};
  std::string space(bytes.begin() + 16, bytes.begin() + 20);
  while (!space.empty() && space.back() == ' ') space.pop_back();
  return space;
}

namespace {

// What the markers before the first scan hold, as far as this file reads it.
struct Markers {
  std::vector<IccChunk> iccChunks;
  bool brokenChunks = false;
  Resolution jfif;  // the first JFIF block's density decides
  std::optional<FirstDirectoryReader> exif;  // the first Exif block's
};

Markers readMarkers(std::span<const uint8_t> jpeg) {
  Markers markers;
  bool jfifSeen = false;
  ForEachHeaderSegment(jpeg, [&](uint8_t marker, std::span<const uint8_t> payload) {
    if (marker == 0xE2 && startsWith(payload, kIccTag)) {
      // Collected only as far as any count reaches, so a file of many tiny
      // chunks costs no memory beyond that.
      if (payload.size() < sizeof kIccTag + 2 || markers.iccChunks.size() == kMaxIccChunks) {
        markers.brokenChunks = true;
      } else {
        markers.iccChunks.push_back({payload[sizeof kIccTag], payload[sizeof kIccTag + 1],
                                     payload.subspan(sizeof kIccTag + 2)});
      }
    } else if (marker == 0xE0 && !jfifSeen && startsWith(payload, kJfifTag)) {
      jfifSeen = true;
      markers.jfif = jfifDensity(payload).value_or(Resolution{});
    } else if (marker == 0xE1 && !markers.exif && startsWith(payload, kExifTag)) {
      markers.exif.emplace(payload.subspan(sizeof kExifTag));
    }
  });
  return markers;
}

}  // namespace

PhotoMetadata ReadPhotoMetadata(std::span<const uint8_t> jpeg) {
  const Markers markers = readMarkers(jpeg);
  PhotoMetadata metadata;
  metadata.icc = joinIccChunks(markers.iccChunks, markers.brokenChunks);
  if (markers.jfif.unit != ResolutionUnit::None) {
    metadata.resolution = markers.jfif;
  } else if (markers.exif) {
    metadata.resolution = markers.exif->resolution().value_or(Resolution{});
  }
  if (markers.exif) metadata.orientation = markers.exif->orientation();
  // Orientations 5 to 8 turn the picture a quarter: its width was the height.
  if (metadata.orientation >= 5) std::swap(metadata.resolution.x, metadata.resolution.y);
  return metadata;
}

uint16_t ReadExifOrientation(std::span<const uint8_t> jpeg) {
  const Markers markers = readMarkers(jpeg);
  return markers.exif ? markers.exif->orientation() : 1;
}

}  // namespace kelvaro::engine
