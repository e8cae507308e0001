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
#include <string>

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

// Progressive files have about ten scans; a few hundred would already be
// odd. Thousands of tiny scans make the decoder redo the whole picture each
// time, which turns a small file into minutes of work.
inline constexpr int kMaxJpegScans = 512;

// Each scan of a progressive file is a pass over the whole picture, even a
// scan without data, so the work grows with scans times pixels: a 5 kB file
// claiming 8000 x 8000 pixels with 500 empty scans takes 27 seconds. The
// count of scans times the frame's pixels stays below 2^33, which allows 32
// scans at the input pixel cap and 85 for a 100-megapixel photo (encoders
// write about ten), and bounds the worst file to a few seconds.
inline constexpr uint64_t kMaxJpegScanPixels = uint64_t{1} << 33;

// Exif thumbnails are 160 x 120 pixels by the standard, and cameras that
// store a larger preview there stay well under a megapixel. The decoder
// decodes the thumbnail with no size cap of its own: a few bytes claiming
// 8000 x 8000 pixels cost 1.5 seconds and 390 MB, 65500 x 65500 would take
// 12 GiB.
inline constexpr uint64_t kMaxJpegThumbnailPixels = uint64_t{1} << 20;

// Far beyond any photograph's file size; bounds what one check reads.
inline constexpr uint64_t kMaxJpegFileBytes = uint64_t{1} << 30;

JpegInspection InspectJpeg(std::span<const uint8_t> bytes);
JpegInspection InspectJpegFile(const std::string& path);

const char* DescribeJpegVerdict(JpegVerdict verdict);

}  // namespace kelvaro::engine
