#include "engine/exif_structure.h"

#include <set>

#include "engine/byte_order.h"

namespace kelvaro::engine {

namespace {

// The TIFF header: the byte order, 42 and the first directory's offset.
constexpr uint32_t kHeaderBytes = 8;

class ExifWalker {
 public:
  explicit ExifWalker(std::span<const uint8_t> tiff) : tiff_(tiff) {}

  bool valid() {
    // The first directory must be there: offset 0 would read the header
    // itself as a directory.
    return tiff_.valid() && tiff_.firstDirectory() != 0 && directory(tiff_.firstDirectory(), 0);
  }

 private:
  static constexpr int kMaxDepth = 4;
  static constexpr uint32_t kTypeSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

  uint16_t u16(size_t at) const { return tiff_.u16(at); }
  uint32_t u32(size_t at) const { return tiff_.u32(at); }
  bool fits(uint64_t offset, uint64_t length) const { return tiff_.fits(offset, length); }

  bool directory(uint32_t offset, int depth) {
    if (offset == 0) return true;  // no further directory
    if (offset < kHeaderBytes || depth > kMaxDepth || !visited_.insert(offset).second) {
      return false;
    }
    if (!fits(offset, 2)) return false;
    const uint32_t count = u16(offset);
    if (!fits(offset + 2, uint64_t{count} * 12 + 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      const size_t entry = offset + 2 + size_t{i} * 12;
      const uint16_t tag = u16(entry);
      const uint16_t type = u16(entry + 2);
      const uint32_t values = u32(entry + 4);
      // Unknown types are skipped by readers; their size cannot be checked.
      if (type == 0 || type > 12) continue;
      const uint64_t bytes = uint64_t{values} * kTypeSizes[type];
      if (bytes > 4 && !fits(u32(entry + 8), bytes)) return false;
      // Exif, GPS and interoperability sub-directories.
      if (tag == 0x8769 || tag == 0x8825 || tag == 0xA005) {
        if (!directory(u32(entry + 8), depth + 1)) return false;
      }
    }
    // Only the first chain (the picture and its thumbnail) is linked on.
    if (depth == 0) return directory(u32(offset + 2 + size_t{count} * 12), depth + 1);
    return true;
  }

  TiffBytes tiff_;
  std::set<uint32_t> visited_;
};

}  // namespace

bool IsWellFormedExif(std::span<const uint8_t> tiff) { return ExifWalker(tiff).valid(); }

}  // namespace kelvaro::engine
