#pragma once
// The geometric steps of the per-file chain, run in this order: rotation,
// resize, flips. Each reads its own part of the Transform group of the
// settings and hands back the bitmap that replaces the working image. When a step is off or its
// settings describe nothing to do, the image passes through unchanged. A step
// that cannot make its result (FreeImage out of memory, or a size no PSD can
// hold) gives back no image, and the caller gives the file up.
#include <cstdint>
#include <optional>

#include "engine/bitmap.h"
#include "engine/psd_writer.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// Rotates by imageRotation whole degrees (only 1 to 359 turn). Depths other
// than 24 and 32 bits are brought to 24 bits first. Simple grows the canvas
// and fills the corners with imageRotationBackColor; Advanced turns about
// the centre and keeps the size; a type outside the list turns nothing (the
// depth is still brought to 24 bits as above).
Bitmap Rotate(Bitmap img, const RotationSettings& s);

// Rescales to the size the settings ask for. width and height are the
// image's current size as the pipeline knows it. A size no PSD can hold
// (FitsPsd) is not attempted: no image comes back.
Bitmap Resize(Bitmap img, int width, int height, const ResizeSettings& s);

// Mirrors left to right and/or top to bottom, in place; returns the same
// bitmap it was given.
Bitmap Flip(Bitmap img, const FlipSettings& s);

// --- The rules behind Resize, kept pure so they can be checked on their own.

// A target side from its setting: pixels as given, percent of the current
// side rounded to nearest with exact halves to even, 0 for a unit outside
// the list.
int64_t Measure(int32_t value, SizeUnit unit, int current);

// 64 bits wide: a percent of a percent of a large picture is a legal request
// whose answer does not fit an int.
struct ImageSize {
  int64_t width = 0;
  int64_t height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The size Resize rescales a width x height image to, or nothing when the
// settings leave the image as it is. Never below 1 x 1.
std::optional<ImageSize> ResizeTarget(const ResizeSettings& s, int width, int height);

}  // namespace kelvaro::engine
