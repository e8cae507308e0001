#pragma once
// What a camera and a photo editor write into a JPEG beside the pixels, taken
// for the PSD: the Exif block (make, model, date taken, exposure, copyright),
// the XMP packet and the IPTC record. Read from the file's bytes by the
// project's own reader; the decoder never sees any of it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvaro::engine {

// Bounds. Exif has one of its own: the block is one APP1 segment, at most
// 65527 bytes after its "Exif\0\0" tag, as the Exif standard puts it.
//
// The XMP packet joined with its extended part. The main packet is one APP1
// segment too; an extended one (Lightroom's edit history, a phone's depth
// map) runs to a few MiB at most.
inline constexpr size_t kMaxXmpBytes = size_t{16} << 20;
// The IPTC record: captions, keywords, credits, a few kB in practice.
inline constexpr size_t kMaxIptcBytes = size_t{1} << 20;
// The Photoshop resource blocks of the APP13 segments, joined, in which the
// IPTC record is found; besides it they hold at most a thumbnail.
inline constexpr size_t kMaxPhotoshopBlocksBytes = size_t{16} << 20;
// Extended XMP chunks looked at: 16 MiB takes 257 of the largest.
inline constexpr size_t kMaxExtendedXmpChunks = 4096;

enum class BlockState {
  None,       // the photo has none
  Carried,    // goes into the PSD
  Malformed,  // does not hold together: left out
  TooLarge,   // beyond its bound: left out
  LeftOut,    // whole, but left out by a choice or a failed change
};

struct PhotoBlock {
  BlockState state = BlockState::None;
  // What the PSD carries: the Exif block's TIFF structure, the XMP packet's
  // UTF-8 text, the IPTC record's datasets. Empty unless Carried.
  std::vector<uint8_t> bytes;
  size_t foundBytes = 0;             // its size in the photo
  std::vector<std::string> changes;  // what was changed on the way
  std::string why;                   // why it is left out, for TooLarge and LeftOut
};

struct PhotoBlocks {
  PhotoBlock exif;
  PhotoBlock xmp;
  PhotoBlock iptc;
};

struct BlockChoices {
  // No GPS directory in Exif, no location property in XMP (RemoveXmpLocation).
  bool stripLocation = false;
  bool stripMetadata = false;  // none of the three
};

// Reads the markers before the first scan: the first APP1 "Exif\0\0" block,
// the first APP1 XMP packet with the extended chunks its
// xmpNote:HasExtendedXMP names (joined only when they make the whole
// extended packet), and the IPTC record (Photoshop resource 1028) of the
// APP13 "Photoshop 3.0" segments, joined in file order.
//
// Each is carried only when it holds together (IsWellFormedExif,
// IsWellFormedXmp, IPTC datasets that fill the record) and within its
// bound. The pixels are turned upright before the PSD is written, so the
// carried Exif and XMP say Orientation 1. With stripLocation the position
// is removed, and a block it cannot be removed from is left out: an Exif
// block that still points at a GPS directory, an XMP packet with any
// property whose name says GPS, latitude, longitude or altitude
// (MaySayXmpLocation). With stripMetadata none is carried, and an extended
// XMP part is not even joined.
PhotoBlocks ReadPhotoBlocks(std::span<const uint8_t> jpeg, BlockChoices choices = {});

// Whether record is a run of whole IPTC datasets (0x1C, record, dataset,
// a length, that many bytes), at least one, followed by nothing but zeros.
bool IsWellFormedIptc(std::span<const uint8_t> record);

}  // namespace kelvaro::engine
