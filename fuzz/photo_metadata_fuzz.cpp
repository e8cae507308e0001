// A photo's colour profile, resolution, Exif, XMP and IPTC read from any
// bytes, with each choice of what to carry, and the PSD image resources made
// of them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/exif_rewrite.h"
#include "engine/exif_structure.h"
#include "engine/photo_blocks.h"
#include "engine/photo_metadata.h"
#include "engine/psd_resources.h"
#include "engine/xmp_packet.h"

namespace {

using namespace kelvaro::engine;

void checkSection(const std::vector<uint8_t>& section) {
  // The section is a run of whole, even-padded "8BIM" blocks.
  size_t at = 0;
  while (at < section.size()) {
    if (section.size() - at < 12 || section[at] != '8' || section[at + 3] != 'M') __builtin_trap();
    const size_t length = size_t{section[at + 8]} << 24 | size_t{section[at + 9]} << 16 |
                          size_t{section[at + 10]} << 8 | section[at + 11];
    at += 12 + length + length % 2;
  }
  if (at != section.size() || section.size() % 2 != 0) __builtin_trap();
}

// A block is carried with bytes, or left out without any.
void checkState(const PhotoBlock& block, size_t bound) {
  if (block.state == BlockState::Carried) {
    if (block.bytes.empty() || block.bytes.size() > bound) __builtin_trap();
  } else if (!block.bytes.empty()) {
    __builtin_trap();
  }
}

void checkBlocks(const PhotoBlocks& blocks, BlockChoices choices) {
  checkState(blocks.exif, 65533);
  checkState(blocks.xmp, kMaxXmpBytes);
  checkState(blocks.iptc, kMaxIptcBytes);
  if (choices.stripMetadata && (blocks.exif.state == BlockState::Carried ||
                                blocks.xmp.state == BlockState::Carried ||
                                blocks.iptc.state == BlockState::Carried)) {
    __builtin_trap();
  }
  if (blocks.exif.state == BlockState::Carried) {
    std::vector<uint8_t> exif = blocks.exif.bytes;
    // Whole, upright, and without location when asked.
    if (!IsWellFormedExif(exif) || SetExifOrientationUpright(exif) != 1) __builtin_trap();
    if (choices.stripLocation && HasExifGps(exif)) __builtin_trap();
  }
  if (blocks.xmp.state == BlockState::Carried) {
    std::string xmp(blocks.xmp.bytes.begin(), blocks.xmp.bytes.end());
    if (!IsWellFormedXmp(xmp) || SetXmpOrientationUpright(xmp)) __builtin_trap();
    if (choices.stripLocation && MaySayXmpLocation(xmp)) __builtin_trap();
  }
  if (blocks.iptc.state == BlockState::Carried && !IsWellFormedIptc(blocks.iptc.bytes)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> jpeg(data, size);
  const PhotoMetadata metadata = ReadPhotoMetadata(jpeg);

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
  checkSection(MakePsdImageResources(metadata));

  for (const BlockChoices choices : {BlockChoices{}, BlockChoices{true, false},
                                     BlockChoices{false, true}}) {
    const PhotoBlocks blocks = ReadPhotoBlocks(jpeg, choices);
    checkBlocks(blocks, choices);
    checkSection(MakePsdImageResources(metadata, blocks));
    if (DescribeCarriedBlocks(blocks).size() != 3) __builtin_trap();
  }
  return 0;
}
