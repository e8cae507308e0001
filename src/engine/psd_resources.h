#pragma once
// The image-resources section of a PSD file: what Photoshop and other
// editors read besides the pixels, here the photo's colour profile, its
// resolution, and its Exif, XMP and IPTC blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/photo_blocks.h"
#include "engine/photo_metadata.h"

namespace kelvaro::engine {

inline constexpr uint16_t kPsdResolutionInfo = 1005;
inline constexpr uint16_t kPsdIptc = 1028;
inline constexpr uint16_t kPsdIccProfile = 1039;
inline constexpr uint16_t kPsdExif = 1058;  // "EXIF data 1"
inline constexpr uint16_t kPsdXmp = 1060;

// The section's body (without its own length field): a ResolutionInfo block
// when the photo has a resolution, and an ICC profile block when its profile
// describes RGB, as the PSD's pixels always are; a profile of another colour
// space would misdescribe them and is left out. Then the IPTC record, the
// Exif block (its TIFF structure) and the XMP packet that blocks carry. The
// blocks stand in ascending order of their ids, as Photoshop writes them:
// resolution 1005, IPTC 1028, profile 1039, Exif 1058, XMP 1060. Empty when
// nothing applies.
std::vector<uint8_t> MakePsdImageResources(const PhotoMetadata& metadata,
                                           const PhotoBlocks& blocks = {});

// Lines for the console's debug output that say what of the metadata went
// into the PSD, what was left out and why: "ICC Profile: ..." and
// "Resolution: ...".
std::vector<std::string> DescribeCarriedMetadata(const PhotoMetadata& metadata);

// The same for the blocks, one line each: "Exif: 12840 bytes",
// "XMP: 4096 bytes, GPS removed", "IPTC: none".
std::vector<std::string> DescribeCarriedBlocks(const PhotoBlocks& blocks);

}  // namespace kelvaro::engine
