#pragma once
// The image-resources section of a PSD file: what Photoshop and other
// editors read besides the pixels, here the photo's colour profile and its
// resolution.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/photo_metadata.h"

namespace kelvaro::engine {

inline constexpr uint16_t kPsdResolutionInfo = 1005;
inline constexpr uint16_t kPsdIccProfile = 1039;

// The section's body (without its own length field): a ResolutionInfo block
// when the photo has a resolution, and an ICC profile block when its profile
// describes RGB, as the PSD's pixels always are; a profile of another colour
// space would misdescribe them and is left out. Empty when neither applies.
std::vector<uint8_t> MakePsdImageResources(const PhotoMetadata& metadata);

// Lines for the console's debug output that say what of the metadata went
// into the PSD, what was left out and why.
std::vector<std::string> DescribeCarriedMetadata(const PhotoMetadata& metadata);

}  // namespace kelvaro::engine
