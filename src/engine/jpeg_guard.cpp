/*
 * Walks a JPEG's segments the way the decoder does and returns a verdict, together with the
 * frame's size, its component and scan counts, and its total of coded bytes. FindNextMarker finds
 * each marker past fill bytes and stray data. InspectJpeg checks each segment length, accepts one
 * frame header and checks every scan header against it, then steps over and counts each scan's
 * coded data with SkipEntropyCodedData. At the end the largest component's blocks are weighed
 * against those bytes, so a header that claims far more picture than the file carries is refused.
 */
#include "engine/jpeg_guard.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/byte_order.h"

namespace kelvaro::engine {

namespace {

bool isFrameMarker(uint8_t m) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Division rounding up, for example ceilDiv(10, 8) = 2.
uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// The 8 x 8 blocks of the component with the most of them, each component
// scaled by its sampling factors against the largest ones (a frame of one
// component is always at full size).
uint64_t largestComponentBlocks(std::span<const uint8_t> components, uint32_t width,
                                uint32_t height) {
  // Each component takes three bytes; the second holds the horizontal factor in its high nibble
  // and the vertical factor in its low nibble.
  const size_t count = components.size() / 3;
  uint64_t hMax = 1, vMax = 1;
  for (size_t c = 0; c < count; ++c) {
    hMax = std::max<uint64_t>(hMax, components[3 * c + 1] >> 4);
    vMax = std::max<uint64_t>(vMax, components[3 * c + 1] & 0x0F);
  }
  uint64_t most = 0;
  for (size_t c = 0; c < count; ++c) {
    const uint64_t h = count == 1 ? hMax : components[3 * c + 1] >> 4;
    const uint64_t v = count == 1 ? vMax : components[3 * c + 1] & 0x0F;
    // For example, 640 x 480 with factors 2x2 for one component and 1x1 for the others: the first
    // gives 80 x 60 = 4800 blocks, the others 40 x 30 = 1200, so the result is 4800.
    const uint64_t columns = ceilDiv(ceilDiv(uint64_t{width} * h, hMax), 8);
    const uint64_t rows = ceilDiv(ceilDiv(uint64_t{height} * v, vMax), 8);
    most = std::max(most, columns * rows);
  }
  return most;
}

}  // namespace

MarkerPosition FindNextMarker(std::span<const uint8_t> bytes, size_t at) {
  const size_t end = bytes.size();
  while (at < end) {
    const void* found = std::memchr(bytes.data() + at, 0xFF, end - at);
    if (!found) break;
    const size_t begin = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes.data());
    size_t code = begin;
    while (code < end && bytes[code] == 0xFF) ++code;
    // Bytes that end in 0xFF hold no marker, so the result is {end, end}.
    if (code >= end) break;
    if (bytes[code] != 0x00) return {begin, code};
    at = code + 1;  // a stuffed zero outside a scan: passed over too
  }
  return {end, end};
}

size_t SkipEntropyCodedData(std::span<const uint8_t> bytes, size_t at) {
  while (at < bytes.size()) {
    const void* found = std::memchr(bytes.data() + at, 0xFF, bytes.size() - at);
    if (!found) return bytes.size();
    at = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes.data());
    // A lone 0xFF as the last byte ends nothing, so the data runs to the end.
    if (at + 1 >= bytes.size()) return bytes.size();
    const uint8_t next = bytes[at + 1];
    // Stuffed zeros and restart markers belong to the coded data and are stepped over two bytes at
    // a time. A repeated 0xFF is stepped over by one, so the byte after it is tested in turn.
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
      at += next == 0xFF ? 1 : 2;
      continue;
    }
    return at;
  }
  return at;
}

JpegInspection InspectJpeg(std::span<const uint8_t> bytes) {
  JpegInspection result;
  result.verdict = JpegVerdict::NotJpeg;
  // Fewer than four bytes, or no start-of-image marker, leaves the verdict at NotJpeg.
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return result;

  // The frame's component ids: a repeated id rejects the frame, and a scan may name only these.
  std::set<int> frameComponents;
  bool frameSeen = false;
  size_t at = 2;
  while (true) {
    // Stray bytes between segments are passed over as the decoder passes
    // them over, so the segments checked are the segments it reads.
    at = FindNextMarker(bytes, at).code;
    if (at >= bytes.size()) break;
    const uint8_t marker = bytes[at++];
    if (marker == 0xD9) {  // end of image
      result.endSeen = true;
      break;
    }
    if (IsStandaloneMarker(marker)) continue;
    if (at + 2 > bytes.size()) break;  // truncated: the decoder copes with what is there
    const uint16_t length = ReadBig16(&bytes[at]);
    // The length counts its own two bytes, so a length of 2 means an empty payload and anything
    // below 2 is malformed.
    if (length < 2 || at + length > bytes.size()) {
      result.verdict = JpegVerdict::BadSegment;
      return result;
    }
    const std::span<const uint8_t> payload = bytes.subspan(at + 2, length - 2u);
    at += length;

    if (isFrameMarker(marker)) {
      // Only one frame header is allowed, and its fixed part takes six bytes.
      if (frameSeen || payload.size() < 6) {
        result.verdict = JpegVerdict::BadFrame;
        return result;
      }
      frameSeen = true;
      result.height = ReadBig16(&payload[1]);
      result.width = ReadBig16(&payload[3]);
      result.components = payload[5];
      // The payload must be exactly 6 bytes plus 3 per component; three components need 15 bytes.
      const bool sizesOk = payload[0] == 8 && result.width > 0 && result.height > 0 &&
                           result.components >= 1 && result.components <= 4 &&
                           payload.size() == 6 + 3u * static_cast<size_t>(result.components);
      if (!sizesOk) {
        result.verdict = JpegVerdict::BadFrame;
        return result;
      }
      for (int c = 0; c < result.components; ++c) {
        const uint8_t* component = &payload[6 + 3 * c];
        const int h = component[1] >> 4, v = component[1] & 0x0F;
        // Sampling factors must be 1 to 4, the third byte at most 3, and insert reports false for
        // an id that was already seen.
        if (h < 1 || h > 4 || v < 1 || v > 4 || component[2] > 3 ||
            !frameComponents.insert(component[0]).second) {
          result.verdict = JpegVerdict::BadFrame;
          return result;
        }
      }
      result.blocks = largestComponentBlocks(payload.subspan(6), result.width, result.height);
    } else if (marker == 0xDA) {
      // An empty payload gives a count of 0, which fails the range check without reading outside
      // the span.
      const size_t count = payload.empty() ? 0 : payload[0];
      if (!frameSeen || count < 1 || count > 4 || payload.size() != 4 + 2 * count) {
        // A scan that comes before any frame is reported as a frame fault.
        result.verdict = frameSeen ? JpegVerdict::BadScan : JpegVerdict::BadFrame;
        return result;
      }
      for (size_t c = 0; c < count; ++c) {
        if (!frameComponents.count(payload[1 + 2 * c])) {
          result.verdict = JpegVerdict::BadScan;
          return result;
        }
      }
      ++result.scans;
      // Width times height is taken in 64 bits, so multiplying by the scan count does not
      // overflow.
      const uint64_t area = uint64_t{result.width} * result.height;
      if (result.scans > kMaxJpegScans || area * uint64_t(result.scans) > kMaxJpegScanPixels) {
        result.verdict = JpegVerdict::TooManyScans;
        return result;
      }
      // at moves to the marker that ends the coded data, so the loop reads that marker next.
      const size_t dataEnd = SkipEntropyCodedData(bytes, at);
      result.dataBytes += dataEnd - at;
      at = dataEnd;
    }
  }
  if (!frameSeen || result.scans == 0) {
    result.verdict = JpegVerdict::BadFrame;
  } else if (result.dataBytes * kMaxJpegBlocksPerDataByte < result.blocks) {
    result.verdict = JpegVerdict::TooLittleData;
  } else {
    result.verdict = JpegVerdict::Ok;
  }
  return result;
}

}  // namespace kelvaro::engine
