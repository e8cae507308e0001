/*
 * Builds the body of a PSD image-resources section from a photo's metadata and carried blocks, and
 * writes the console lines that say what went in. putBlock writes each record as "8BIM", a
 * big-endian id, an empty name and a length, with the data padded to an even size.
 * MakePsdImageResources picks which records apply and writes them in order. The describe functions
 * test the same states and the same RGB check, so each line matches what the section holds or
 * leaves out.
 */
#include "engine/psd_resources.h"

#include <cmath>
#include <cstdio>
#include <span>

namespace kelvaro::engine {

namespace {

// Big-endian, high byte first: the id 1005 (0x03ED) becomes 03 ED.
void put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// "8BIM", the id, an empty name (its length byte padded to even), the data's
// length, then the data padded to even.
void putBlock(std::vector<uint8_t>& out, uint16_t id, std::span<const uint8_t> data) {
  out.insert(out.end(), {'8', 'B', 'I', 'M'});
  put16(out, id);
  // The empty name is a zero length byte plus one pad byte, which keeps the record even.
  out.insert(out.end(), {0, 0});
  put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The length field above keeps the unpadded size: 5 data bytes are written as 6, with a length
  // of 5.
  if (data.size() % 2 != 0) out.push_back(0);
}

// The resolution is stored in dots per inch as 16.16 fixed point whatever the
// unit; the units (1 inches, 2 centimetres) say how an editor shows it and
// the print size.
std::vector<uint8_t> resolutionInfo(const Resolution& resolution) {
  const uint16_t unit = resolution.unit == ResolutionUnit::PerCm ? 2 : 1;
  std::vector<uint8_t> data;
  for (const double dpi : {resolution.xDpi(), resolution.yDpi()}) {
    // 16.16 fixed point: 300 dpi times 65536 rounds to 19660800 (0x012C0000).
    put32(data, static_cast<uint32_t>(std::lround(dpi * 65536.0)));
    put16(data, unit);  // the resolution's display unit
    put16(data, unit);  // the width's (height's) display unit
  }
  return data;
}

// Whole numbers as they are, others with up to two decimals.
std::string number(double value) {
  char text[32];
  // "%.2f" always gives two decimals, and trimming then removes the extra zeros: 72 becomes
  // "72.00" and then "72", 2.5 becomes "2.50" and then "2.5", and 0 becomes "0".
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string describeProfile(const IccProfile& icc) {
  switch (icc.state) {
    case IccProfileState::None:
      return "none";
    case IccProfileState::Malformed:
      return "malformed, left out";
    case IccProfileState::TooLarge:
      return "larger than 4 MiB, left out";
    case IccProfileState::Found:
      break;
  }
  // A non-RGB profile is reported as left out, matching the isRgb test in MakePsdImageResources.
  const std::string found = std::to_string(icc.bytes.size()) + " bytes (" + icc.colorSpace() + ")";
  return icc.isRgb() ? found : found + ", left out: the PSD holds RGB";
}

std::string describeResolution(const Resolution& resolution) {
  // A unit of None gives "none", just as MakePsdImageResources then writes no ResolutionInfo
  // block.
  if (resolution.unit == ResolutionUnit::None) return "none";
  return number(resolution.x) + " x " + number(resolution.y) +
         (resolution.unit == ResolutionUnit::PerCm ? " dots per cm" : " dpi");
}

std::string describeBlock(const PhotoBlock& block) {
  switch (block.state) {
    case BlockState::None:
      return "none";
    case BlockState::Malformed:
      return "malformed, left out";
    case BlockState::TooLarge:
      return block.why + ", left out";
    case BlockState::LeftOut:
      return std::to_string(block.foundBytes) + " bytes, left out: " + block.why;
    case BlockState::Carried:
      break;
  }
  // Each change follows the size, as in "4096 bytes, GPS removed".
  std::string line = std::to_string(block.bytes.size()) + " bytes";
  for (const std::string& change : block.changes) line += ", " + change;
  return line;
}

void putCarried(std::vector<uint8_t>& out, uint16_t id, const PhotoBlock& block) {
  // Only a Carried block is written; every other state adds no bytes, and its describe line is its
  // only trace.
  if (block.state == BlockState::Carried) putBlock(out, id, block.bytes);
}

}  // namespace

std::vector<std::string> DescribeCarriedBlocks(const PhotoBlocks& blocks) {
  return {"Exif: " + describeBlock(blocks.exif), "XMP: " + describeBlock(blocks.xmp),
          "IPTC: " + describeBlock(blocks.iptc)};
}

std::vector<std::string> DescribeCarriedMetadata(const PhotoMetadata& metadata) {
  return {"ICC Profile: " + describeProfile(metadata.icc),
          "Resolution: " + describeResolution(metadata.resolution)};
}

std::vector<uint8_t> MakePsdImageResources(const PhotoMetadata& metadata,
                                           const PhotoBlocks& blocks) {
  std::vector<uint8_t> out;
  // The order of these calls keeps the ids ascending: 1005, 1028, 1039, 1058, 1060. A block added
  // anywhere else would break that order.
  if (metadata.resolution.unit != ResolutionUnit::None) {
    putBlock(out, kPsdResolutionInfo, resolutionInfo(metadata.resolution));
  }
  putCarried(out, kPsdIptc, blocks.iptc);
  if (metadata.icc.state == IccProfileState::Found && metadata.icc.isRgb()) {
    putBlock(out, kPsdIccProfile, metadata.icc.bytes);
  }
  putCarried(out, kPsdExif, blocks.exif);
  putCarried(out, kPsdXmp, blocks.xmp);
  return out;
}

}  // namespace kelvaro::engine
