#include "engine/exif_strip.h"

#include <cstring>
#include <string>

#include "engine/byte_order.h"
#include "engine/jpeg_guard.h"

namespace kelvaro::engine {

namespace {

constexpr uint8_t kExifTag[] = {'E', 'x', 'i', 'f', 0, 0};

bool takenForExif(uint8_t marker, std::span<const uint8_t> payload) {
  return marker == 0xE1 &&
         (payload.size() < sizeof kExifTag ||
          std::memcmp(payload.data(), kExifTag, sizeof kExifTag) == 0);
}

// The kept bytes, copied only once the first segment to leave out is found.
class Copy {
 public:
  explicit Copy(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  void leaveOut(size_t from, size_t to) {
    // What stays is at most the file less this segment: one allocation.
    if (!started_) kept_.reserve(bytes_.size() - (to - from));
    started_ = true;
    append(from);
    next_ = to;
  }

  std::optional<InputBytes> finish() {
    if (!started_) return std::nullopt;
    append(bytes_.size());
    return InputBytes(std::move(kept_));
  }

 private:
  void append(size_t upTo) {
    kept_.append(reinterpret_cast<const char*>(bytes_.data()) + next_, upTo - next_);
    next_ = upTo;
  }

  std::span<const uint8_t> bytes_;
  std::string kept_;
  size_t next_ = 0;  // the first byte not yet copied or left out
  bool started_ = false;
};

}  // namespace

std::optional<InputBytes> WithoutExifSegments(std::span<const uint8_t> jpeg) {
  Copy copy(jpeg);
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return copy.finish();
  size_t at = 2;
  while (true) {
    // The decoder finds its markers past stray bytes; so does this walk,
    // or a block after such bytes would reach it.
    const MarkerPosition found = FindNextMarker(jpeg, at);
    if (found.code >= jpeg.size()) break;
    const size_t segment = found.begin;
    at = found.code;
    const uint8_t marker = jpeg[at++];
    if (marker == 0xD9) break;  // end of image
    if (IsStandaloneMarker(marker)) continue;
    if (at + 2 > jpeg.size()) break;
    const uint16_t length = ReadBig16(&jpeg[at]);
    if (length < 2 || length > jpeg.size() - at) break;
    if (takenForExif(marker, jpeg.subspan(at + 2, length - 2u))) {
      copy.leaveOut(segment, at + length);
    }
    at += length;
    if (marker == 0xDA) at = SkipEntropyCodedData(jpeg, at);
  }
  return copy.finish();
}

}  // namespace kelvaro::engine
