// A photo's colour profile and resolution read from any bytes, and the PSD
// image resources made of them.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/photo_metadata.h"
#include "engine/psd_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro::engine;
  const PhotoMetadata metadata = ReadPhotoMetadata(std::span<const uint8_t>(data, size));

  // A profile is whole (its header's size is its length) and bounded, or absent.
  const IccProfile& icc = metadata.icc;
  if (icc.state == IccProfileState::Found) {
    const std::vector<uint8_t>& b = icc.bytes;
    if (b.size() < 128 || b.size() > kMaxIccProfileBytes) __builtin_trap();
    const uint32_t stated =
        uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    if (stated != b.size()) __builtin_trap();
  } else if (!icc.bytes.empty()) {
    __builtin_trap();
  }
  const Resolution& r = metadata.resolution;
  if (r.unit != ResolutionUnit::None &&
      !(r.xDpi() > 0 && r.xDpi() <= 32767 && r.yDpi() > 0 && r.yDpi() <= 32767)) {
    __builtin_trap();
  }

  // The section is a run of whole, even-padded "8BIM" blocks.
  const std::vector<uint8_t> section = MakePsdImageResources(metadata);
  size_t at = 0;
  while (at < section.size()) {
    if (section.size() - at < 12 || section[at] != '8' || section[at + 3] != 'M') __builtin_trap();
    const size_t length = size_t{section[at + 8]} << 24 | size_t{section[at + 9]} << 16 |
                          size_t{section[at + 10]} << 8 | section[at + 11];
    at += 12 + length + length % 2;
  }
  if (at != section.size() || section.size() % 2 != 0) __builtin_trap();
  return 0;
}
