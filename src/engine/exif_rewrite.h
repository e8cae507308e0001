#pragma once
// The changes an Exif block takes on its way into the PSD, made in place so
// that every offset inside the block, a maker note's included, stays valid.
//
// Both work on a block that IsWellFormedExif accepts (tiff is the block
// after its "Exif\0\0" tag); on any other they change nothing.
#include <cstdint>
#include <span>

namespace kelvaro::engine {

// Sets the first directory's Orientation tag to 1 (as stored) where it says
// anything else: the PSD's pixels stand upright already, and a reader that
// still saw 6 would turn them a second time. The value field is rewritten
// where it lies, for a SHORT and for a LONG; nothing else changes. Returns
// the value that was there, or 1 when there was none to change.
uint32_t SetExifOrientationUpright(std::span<uint8_t> tiff);

// Removes the GPS directory from every directory that points at one (the
// first chain, the Exif and interoperability directories): the pointing
// entry is taken out of its directory, whose later entries move up, and the
// GPS directory and every value it points at are overwritten with zeros, so
// the coordinates leave the bytes and not only the structure. True when a
// GPS directory was there.
bool RemoveExifGps(std::span<uint8_t> tiff);

// Whether any directory that a reader reaches points at a GPS directory.
bool HasExifGps(std::span<const uint8_t> tiff);

}  // namespace kelvaro::engine
