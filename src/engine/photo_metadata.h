#pragma once
// What a JPEG says about its pixels beyond the pixels themselves: the colour
// profile they are encoded in and the resolution they are meant to print at.
// Read from the file's bytes, before the decoder runs; nothing here decodes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvaro::engine {

// A profile above this size is taken for damage, not for a colour space:
// camera and display profiles take a few kB, and even large printer
// profiles with their lookup tables stay below it. It bounds what one photo
// adds to its PSD and holds in memory.
inline constexpr size_t kMaxIccProfileBytes = size_t{4} << 20;

enum class IccProfileState {
  None,       // the file holds no profile
  Found,      // the chunks make one whole profile
  Malformed,  // chunks missing, repeated, out of range, or a size that disagrees
  TooLarge,   // more than kMaxIccProfileBytes
};

struct IccProfile {
  IccProfileState state = IccProfileState::None;
  std::vector<uint8_t> bytes;  // the joined profile; empty unless Found

  // The colour space signature of the profile's header, trailing spaces cut
  // ("RGB", "CMYK", "GRAY"); empty unless Found.
  std::string colorSpace() const;
  bool isRgb() const { return colorSpace() == "RGB"; }
};

enum class ResolutionUnit { None, PerInch, PerCm };

// Dots per unit along the decoded picture's width (x) and height (y).
struct Resolution {
  ResolutionUnit unit = ResolutionUnit::None;
  double x = 0;
  double y = 0;

  double xDpi() const { return unit == ResolutionUnit::PerCm ? x * 2.54 : x; }
  double yDpi() const { return unit == ResolutionUnit::PerCm ? y * 2.54 : y; }
};

struct PhotoMetadata {
  IccProfile icc;
  Resolution resolution;
  // How the stored picture turns upright, as ReadExifOrientation reads it.
  uint16_t orientation = 1;
};

// Reads the markers before the first scan. The profile comes from the APP2
// "ICC_PROFILE" chunks joined in their sequence order; the resolution from
// the JFIF density when its unit is dots per inch or per centimetre, else
// from the Exif XResolution, YResolution and ResolutionUnit. An Exif
// orientation that turns the picture a quarter swaps x and y, as the
// pixels are turned (DecodeInput). A resolution that is zero, unusable or
// beyond what a PSD can hold (32767 dpi) counts as none.
PhotoMetadata ReadPhotoMetadata(std::span<const uint8_t> jpeg);

// The Exif orientation, 1 to 8, of the first Exif block's first directory
// (FindExifOrientation): how the stored picture must be turned or mirrored
// to stand upright. 1 (as stored) when there is none, when it holds another
// value or type, and when the first directory does not hold together
// (FirstExifDirectory), whose resolution is not taken either; a damaged
// thumbnail directory or sub-directory takes nothing from it.
uint16_t ReadExifOrientation(std::span<const uint8_t> jpeg);

}  // namespace kelvaro::engine
