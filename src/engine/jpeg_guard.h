#pragma once
// A structural check of a JPEG file before the decoder sees it.
//
// The decoder library is no longer maintained and has known memory-safety
// faults on malformed segment lengths, frame headers and Exif blocks that
// this project cannot patch. Walking the file's markers first and refusing
// what is malformed keeps such input away from those paths: the file then
// fails like any file that cannot be decoded.
#include <cstdint>
#include <span>

#include "platform/jpeg_scan_limits.h"

namespace kelvaro::engine {

enum class JpegVerdict {
  Ok,
  Unreadable,    // missing, empty, not a regular file, or above the size bound
  NotJpeg,       // no start-of-image marker
  BadSegment,    // a segment length runs past the file or below its minimum
  BadFrame,      // missing, repeated or inconsistent frame header
  BadScan,       // a scan header that does not match the frame
  TooManyScans,  // more scans than any real encoder writes
  BadExif,       // an Exif block whose directories point outside it, or
                 // whose thumbnail lies outside it, is malformed or too large
};

struct JpegInspection {
  JpegVerdict verdict = JpegVerdict::Unreadable;
  uint32_t width = 0;
  uint32_t height = 0;
  int components = 0;
  int scans = 0;
};

// The scan bounds are shared with the watermark picture's decoder.
using platform::kMaxJpegScanPixels;
using platform::kMaxJpegScans;

// Exif thumbnails are 160 x 120 pixels by the standard, and cameras that
// store a larger preview there stay well under a megapixel. The decoder
// decodes the thumbnail with no size cap of its own: a few bytes claiming
// 8000 x 8000 pixels cost 1.5 seconds and 390 MB, 65500 x 65500 would take
// 12 GiB.
inline constexpr uint64_t kMaxJpegThumbnailPixels = uint64_t{1} << 20;

// Far beyond any photograph's file size; bounds what one read takes.
inline constexpr uint64_t kMaxJpegFileBytes = uint64_t{1} << 30;

JpegInspection InspectJpeg(std::span<const uint8_t> bytes);

// Markers that stand alone, without a length and a payload: TEM and the
// restart markers.
constexpr bool IsStandaloneMarker(uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace kelvaro::engine
