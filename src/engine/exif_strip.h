#pragma once
// The JPEG as the decoder is given it: without its Exif blocks.
//
// FreeImage reads every Exif block it finds, and its reader has memory-safety
// faults that this project cannot patch: a first directory at offset 0 makes
// it read the TIFF header as a directory of 19789 entries and crash, and it
// decodes the thumbnail inside with no size cap of its own. The program
// reads what it needs from the block itself (ReadPhotoMetadata,
// ReadExifOrientation) and turns the picture upright (TurnUpright), so the
// decoder never has to see one. The JPEG decoder skips APP1 segments
// whatever they hold, so the pixels stay the same.
#include <optional>
#include <span>

#include "engine/input_bytes.h"

namespace kelvaro::engine {

// The bytes without every APP1 segment that FreeImage would take for Exif:
// those starting "Exif\0\0", and those too short to tell, whose first six
// bytes it compares all the same (reading past their end). Other APP1
// segments (XMP), JFIF, colour profiles and everything else stay as they
// are, wherever they stand; the walk finds the markers as the decoder does
// (past stray bytes), follows the segments through the scans to the
// end-of-image marker and keeps whatever it cannot follow.
//
// nullopt when there is no such segment: the bytes are decoded as they are,
// and no copy is made. Otherwise the copy, at most the size of the file,
// lives while the decoder runs.
std::optional<InputBytes> WithoutExifSegments(std::span<const uint8_t> jpeg);

}  // namespace kelvaro::engine
