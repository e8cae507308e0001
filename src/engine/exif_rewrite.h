#pragma once
// The changes an Exif block takes on its way into the PSD, made in place so
// that every offset inside the block, a maker note's included, stays valid.
//
// Both work on a block that IsWellFormedExif accepts (tiff is the block
// after its "Exif\0\0" tag); on any other they change nothing.
#include <cstdint>
#include <span>

namespace kelvaro::engine {

// Sets the orientation that turned the pixels (FindExifOrientation, a value
// 2 to 8) to 1 (as stored): the PSD's pixels stand upright already, and a
// reader that still saw 6 would turn them a second time. The value field
// is rewritten where it lies, in the entry's own type; nothing else
// changes. Returns the value that was there, or 1 when nothing was changed.
uint32_t SetExifOrientationUpright(std::span<uint8_t> tiff);

// Removes the GPS directory from every directory that points at one (the
// whole chain, the Exif and interoperability directories): the pointing
// entry is taken out of its directory, whose later entries move up, and the
// GPS directory, every directory below it and every value they point at
// are overwritten with zeros, so the coordinates leave the bytes and not
// only the structure. True when a GPS directory was there.
bool RemoveExifGps(std::span<uint8_t> tiff);

// Whether any directory that a reader reaches points at a GPS directory;
// also true for a block that does not hold together, which cannot be told
// free of one.
bool HasExifGps(std::span<const uint8_t> tiff);

}  // namespace kelvaro::engine
