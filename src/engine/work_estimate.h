#pragma once
// How much work a photo is for a run, known before it is converted: its
// size from the frame header alone, and what each phase of its conversion
// is expected to cost under the run's settings. A progress display weighs
// the files of a run by these costs and moves within a long phase by them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace kelvaro::engine {

struct PhotoSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const PhotoSize&, const PhotoSize&) = default;
};

// The size the frame header of the JPEG at path claims, read with a few small
// reads of the segments before it (never the picture's data); nothing for a
// file that cannot be read, is no JPEG or shows no frame header within its
// first segments.
std::optional<PhotoSize> ReadPhotoSize(const std::string& path);

// The step boundaries a file passes in a run that may be stopped: after
// decoding, after each of the nine image steps (the watermark the last),
// after its save ahead, before its write and, when it was saved ahead into
// an unnamed file, before its name. Phase k of a file ends at its k-th
// boundary; the last phase ends when the run is done with the file.
inline constexpr int kStepBoundaries = 13;
inline constexpr int kFilePhases = kStepBoundaries + 1;

// The expected cost of each phase, in units of about a millisecond of one
// core of an ordinary machine. A step the settings leave off costs nothing;
// a file of no known size (it will fail at once) costs a little.
using PhaseCosts = std::array<double, kFilePhases>;
PhaseCosts EstimatePhaseCosts(const Settings& settings, std::optional<PhotoSize> size);

}  // namespace kelvaro::engine
