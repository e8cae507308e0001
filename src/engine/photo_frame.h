#pragma once
// A photo's size from its frame header, read before anything is decoded,
// and what its conversion comes to: the size the name tokens see and the
// memory the chain holds at its peak.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/transforms.h"
#include "settings/settings.h"

namespace kelvaro::engine {

struct PhotoFrame {
  uint32_t width = 0;        // as stored, before the Exif orientation turns it
  uint32_t height = 0;
  int components = 0;        // 1 grey, 3 colour, 4 CMYK
  uint16_t orientation = 1;  // ReadExifOrientation
  uint64_t fileBytes = 0;
};

// The file's segments are read up to its frame header, at most
// kMaxFrameSearchBytes of them; nothing for a file that is not a JPEG, whose
// frame header does not come within them, or that cannot be read.
inline constexpr uint64_t kMaxFrameSearchBytes = 16u << 20;
std::optional<PhotoFrame> ReadPhotoFrame(const std::string& path);

// The picture's size after it is turned upright, rotated and resized as the
// settings ask: what "%width%" and "%height%" give. Nothing where only the
// rotation itself can tell (a simple rotation by other than a right angle
// grows the canvas as FreeImage works it out).
std::optional<ImageSize> SizeAfterSteps(const Settings& settings, const PhotoFrame& frame);

// The bytes a conversion of the photo holds at its peak: about 16 a pixel
// of its largest picture on the way (the working image, the pixel block,
// DevIL's copy and the writer's working copies), where a simple rotation's
// canvas and a resize may be larger than the photo, and the file's bytes.
uint64_t ConversionPeakBytes(const Settings& settings, const PhotoFrame& frame);

// Where the frame header cannot be read, the conversion is taken to need
// this much: enough that such a file runs beside few others.
inline constexpr uint64_t kUnknownPeakBytes = uint64_t{1} << 30;

}  // namespace kelvaro::engine
