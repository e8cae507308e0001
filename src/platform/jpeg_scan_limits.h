#pragma once
// How much scan work a JPEG may ask of the decoder, for the photo and for a
// watermark picture alike.
//
// Each scan of a progressive file is a pass over the whole picture, even a
// scan without data, so the work grows with scans times pixels: a 5 kB file
// claiming 8000 x 8000 pixels with 500 empty scans takes 27 seconds.
// Encoders write about ten scans. The count stays at most 512, and scans
// times the frame's pixels below 2^33, which allows 32 scans at the input
// pixel cap, 85 for a 100-megapixel photo and 256 at the largest stamp, and
// bounds the worst file to a few seconds.
#include <cstdint>

namespace kelvaro::platform {

inline constexpr int kMaxJpegScans = 512;
inline constexpr uint64_t kMaxJpegScanPixels = uint64_t{1} << 33;

}  // namespace kelvaro::platform
