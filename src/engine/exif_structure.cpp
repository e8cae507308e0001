#include "engine/exif_structure.h"

#include <set>

namespace kelvaro::engine {

namespace {

// The TIFF header: the byte order, 42 and the first directory's offset.
constexpr uint32_t kHeaderBytes = 8;
constexpr int kMaxDepth = 4;
constexpr uint32_t kTypeSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// The directory at offset, when it lies behind the header and inside the
// block with its entries, its link to the next one and every value it
// points at.
std::optional<ExifDirectory> directoryAt(const TiffBytes& tiff, uint32_t offset) {
  if (offset < kHeaderBytes || !tiff.fits(offset, 2)) return std::nullopt;
  const ExifDirectory directory{offset, tiff.u16(offset)};
  if (!tiff.fits(offset + 2, uint64_t{directory.entries} * 12 + 4)) return std::nullopt;
  for (uint32_t i = 0; i < directory.entries; ++i) {
    const size_t entry = directory.entry(i);
    const uint16_t type = tiff.u16(entry + 2);
    // Unknown types are skipped by readers; their size cannot be checked.
    if (type == 0 || type > 12) continue;
    const uint64_t bytes = uint64_t{tiff.u32(entry + 4)} * kTypeSizes[type];
    if (bytes > 4 && !tiff.fits(tiff.u32(entry + 8), bytes)) return std::nullopt;
  }
  return directory;
}

bool isSubDirectory(uint16_t tag) {
  return tag == kExifDirectoryTag || tag == kExifGpsDirectoryTag ||
         tag == kExifInteropDirectoryTag;
}

class ExifWalker {
 public:
  explicit ExifWalker(std::span<const uint8_t> bytes) : tiff_(bytes) {}

  std::optional<std::vector<ExifDirectory>> walk() {
    // The first directory must be there: offset 0 would read the header
    // itself as a directory.
    if (!tiff_.valid() || tiff_.firstDirectory() == 0) return std::nullopt;
    // The chain ends at a link of 0; each directory is reached once, so a
    // chain that loops fails at its second visit.
    for (uint32_t offset = tiff_.firstDirectory(); offset != 0;) {
      const std::optional<ExifDirectory> directory = visit(offset, 0, false);
      if (!directory) return std::nullopt;
      offset = tiff_.u32(directory->entry(directory->entries));
    }
    return std::move(found_);
  }

 private:
  // Adds the directory and the sub-directories below it; nullopt when any
  // of them does not hold together.
  std::optional<ExifDirectory> visit(uint32_t offset, int depth, bool underGps) {
    if (depth > kMaxDepth || !visited_.insert(offset).second) return std::nullopt;
    std::optional<ExifDirectory> directory = directoryAt(tiff_, offset);
    if (!directory) return std::nullopt;
    bytes_ += 2 + uint64_t{directory->entries} * 12 + 4;
    if (bytes_ > tiff_.bytes().size()) return std::nullopt;
    directory->underGps = underGps;
    found_.push_back(*directory);
    for (uint32_t i = 0; i < directory->entries; ++i) {
      const size_t entry = directory->entry(i);
      const uint16_t tag = tiff_.u16(entry);
      if (!isSubDirectory(tag)) continue;
      const uint32_t at = tiff_.u32(entry + 8);
      if (at == 0) continue;  // no directory there
      if (!visit(at, depth + 1, underGps || tag == kExifGpsDirectoryTag)) return std::nullopt;
    }
    return directory;
  }

  TiffBytes tiff_;
  std::set<uint32_t> visited_;
  std::vector<ExifDirectory> found_;
  uint64_t bytes_ = 0;  // taken by the directories so far
};

}  // namespace

std::optional<std::vector<ExifDirectory>> ExifDirectories(std::span<const uint8_t> tiff) {
  return ExifWalker(tiff).walk();
}

bool IsWellFormedExif(std::span<const uint8_t> tiff) { return ExifDirectories(tiff).has_value(); }

std::optional<ExifDirectory> FirstExifDirectory(const TiffBytes& tiff) {
  if (!tiff.valid()) return std::nullopt;
  return directoryAt(tiff, tiff.firstDirectory());
}

std::optional<ExifOrientationEntry> FindExifOrientation(const TiffBytes& tiff) {
  constexpr uint16_t kShort = 3, kLong = 4;
  const std::optional<ExifDirectory> first = FirstExifDirectory(tiff);
  if (!first) return std::nullopt;
  for (uint32_t i = 0; i < first->entries; ++i) {
    const size_t entry = first->entry(i);
    if (tiff.u16(entry) != kExifOrientationTag) continue;
    const uint16_t type = tiff.u16(entry + 2);
    const uint32_t count = tiff.u32(entry + 4);
    // One or two SHORTs, or one LONG, lie in the value field itself.
    if (type == kShort && count >= 1 && count <= 2) {
      return ExifOrientationEntry{entry, type, tiff.u16(entry + 8)};
    }
    if (type == kLong && count == 1) return ExifOrientationEntry{entry, type, tiff.u32(entry + 8)};
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kelvaro::engine
