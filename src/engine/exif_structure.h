#pragma once
// How the TIFF structure inside an Exif block holds together, and where its
// orientation stands.
//
// A camera writes the orientation and the resolution into the first
// directory of the block, the thumbnail's description into a second one
// linked on from it, and the exposure and the GPS position into
// sub-directories. The first directory is read on its own: a damaged
// thumbnail or sub-directory does not cost the picture its orientation. The
// block goes into the PSD only when all of it holds together: a block whose
// directories or values point outside it, into its own header or back at a
// directory already read was written by no camera, or was damaged on the way.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/byte_order.h"

namespace kelvaro::engine {

inline constexpr uint16_t kExifOrientationTag = 0x0112;
inline constexpr uint16_t kExifDirectoryTag = 0x8769;
inline constexpr uint16_t kExifGpsDirectoryTag = 0x8825;
inline constexpr uint16_t kExifInteropDirectoryTag = 0xA005;

// A directory of the block: where it starts and how many entries it has.
struct ExifDirectory {
  uint32_t offset = 0;
  uint16_t entries = 0;
  bool underGps = false;  // reached through a GPS pointer, or the GPS directory itself

  size_t entry(uint32_t index) const { return offset + 2 + size_t{index} * 12; }
};

// tiff is the block after its "Exif\0\0" tag. Every directory a reader
// reaches, in the order they are reached: the whole chain from the first
// directory (the picture, its thumbnail and any further one), and below
// each the Exif, GPS and interoperability directories. nullopt unless the
// block has a TIFF header, every one of those directories lies behind the
// header, inside the block, with every value it points at, none is reached
// twice, sub-directories nest at most four deep, and the directories
// together take no more bytes than the block has, as directories that do
// not overlap must.
std::optional<std::vector<ExifDirectory>> ExifDirectories(std::span<const uint8_t> tiff);

// Whether ExifDirectories finds the whole block holding together.
bool IsWellFormedExif(std::span<const uint8_t> tiff);

// The first directory alone, when it lies behind the header and inside the
// block with its entries and every value they point at; whatever the rest
// of the block holds.
std::optional<ExifDirectory> FirstExifDirectory(const TiffBytes& tiff);

// The orientation entry of the first directory: the first entry of its tag,
// when it is a SHORT (one or two) or a LONG (one), the types writers use;
// any other type is not read, and nothing is written to it.
struct ExifOrientationEntry {
  size_t entry = 0;  // where the entry starts in the block
  uint16_t type = 0;
  uint32_t stored = 0;  // the value as written

  // How the picture turns upright: 1 to 8, and 1 (as stored) for any other
  // value.
  uint16_t orientation() const {
    return stored >= 1 && stored <= 8 ? static_cast<uint16_t>(stored) : 1;
  }
};
std::optional<ExifOrientationEntry> FindExifOrientation(const TiffBytes& tiff);

}  // namespace kelvaro::engine
