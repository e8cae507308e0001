#pragma once
// Whether the TIFF structure inside an Exif block holds together.
//
// A camera writes the orientation and the resolution into the first
// directory of the block. A block whose directories or values point outside
// it, into its own header or back at a directory already read was written
// by no camera, or was damaged on the way; what its first directory seems
// to say is not taken: the picture then converts as stored, unturned.
#include <cstdint>
#include <span>

namespace kelvaro::engine {

// tiff is the block after its "Exif\0\0" tag. True when it has a TIFF
// header, a first directory behind that header, every directory reached
// from it (the first chain, and the Exif, GPS and interoperability
// directories) and every value those directories point at inside the
// block, and no directory reached twice.
bool IsWellFormedExif(std::span<const uint8_t> tiff);

}  // namespace kelvaro::engine
