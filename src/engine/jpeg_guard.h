#pragma once
// A structural check of a JPEG file before the decoder sees it.
//
// The decoder library is no longer maintained and has known memory-safety
// faults on malformed segment lengths and frame headers that this project
// cannot patch. Walking the file's markers first and refusing what is
// malformed keeps such input away from those paths: the file then fails
// like any file that cannot be decoded. Exif blocks are not looked at here:
// the decoder never gets them (exif_strip.h).
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/byte_order.h"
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
  TooLittleData,  // far too few coded bytes for the frame the header claims
};

struct JpegInspection {
  JpegVerdict verdict = JpegVerdict::Unreadable;
  uint32_t width = 0;
  uint32_t height = 0;
  int components = 0;
  int scans = 0;
  uint64_t blocks = 0;     // 8 x 8 blocks of the component that has the most
  uint64_t dataBytes = 0;  // entropy-coded bytes of all scans together
  bool endSeen = false;    // the end-of-image marker came; a file cut short lacks it
};

// The scan bounds are shared with the watermark picture's decoder.
using platform::kMaxJpegScanPixels;
using platform::kMaxJpegScans;

// Far beyond any photograph's file size; bounds what one read takes.
inline constexpr uint64_t kMaxJpegFileBytes = uint64_t{1} << 30;

// The decoder's work follows the frame the header claims, not the bytes the
// file holds: a truncated file of 3 kB claiming 16384 x 16384 pixels used
// to cost 11 seconds and 1.85 GB and come out as a grey picture. Huffman
// coding spends at least one bit on the DC value of every 8 x 8 block, so a
// complete file holds at least one byte per 8 blocks of its largest
// component (a flat grey picture, the closest any encoder comes, holds one
// per 3 to 4), and a photo with its noise and detail holds several bytes
// per block. Half of that minimum is asked for: one coded byte per 16
// blocks. Only arithmetic coding of a flat, noise-free picture, which no
// camera writes, goes below it.
inline constexpr uint64_t kMaxJpegBlocksPerDataByte = 16;

JpegInspection InspectJpeg(std::span<const uint8_t> bytes);

// Markers that stand alone, without a length and a payload: TEM and the
// restart markers.
constexpr bool IsStandaloneMarker(uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Where the next marker stands from `at` on, found as the decoder finds it:
// bytes that belong to no marker are passed over (the decoder warns about
// them and reads on), and so are fill bytes and stuffed zeros. begin is the
// first 0xFF before the code; both are the size of the bytes when no marker
// follows.
struct MarkerPosition {
  size_t begin = 0;
  size_t code = 0;
};
MarkerPosition FindNextMarker(std::span<const uint8_t> bytes, size_t at);

// Calls visit(marker, payload) for each segment with a length before the
// first scan, in file order: the segments a decoder reads. Stops at the
// first scan, at the end of the picture and at the first segment whose
// length does not fit; nothing for bytes that do not start as a JPEG.
template <typename Visit>
void ForEachHeaderSegment(std::span<const uint8_t> jpeg, Visit&& visit) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return;
  size_t at = 2;
  while (true) {
    at = FindNextMarker(jpeg, at).code;
    if (at >= jpeg.size()) break;
    const uint8_t marker = jpeg[at++];
    if (IsStandaloneMarker(marker)) continue;
    if (marker == 0xDA || marker == 0xD9 || at + 2 > jpeg.size()) break;
    const uint16_t length = ReadBig16(&jpeg[at]);
    if (length < 2 || length > jpeg.size() - at) break;
    visit(marker, jpeg.subspan(at + 2, length - 2u));
    at += length;
  }
}

// Where the entropy-coded data that starts at `at`, after a scan header,
// ends: at the first marker that is neither a stuffed zero nor a restart
// marker, or at the end of the bytes.
size_t SkipEntropyCodedData(std::span<const uint8_t> bytes, size_t at);

}  // namespace kelvaro::engine
