#include "engine/exif_rewrite.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine/byte_order.h"
#include "engine/exif_structure.h"

namespace kelvaro::engine {

namespace {

constexpr uint16_t kOrientation = 0x0112;
constexpr uint16_t kExifDirectory = 0x8769;
constexpr uint16_t kGpsDirectory = 0x8825;
constexpr uint16_t kInteropDirectory = 0xA005;
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint32_t kHeaderBytes = 8;
constexpr int kMaxDepth = 4;
constexpr uint32_t kTypeSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Writes numbers in the block's own byte order.
class TiffWriter {
 public:
  explicit TiffWriter(std::span<uint8_t> bytes) : bytes_(bytes), read_(bytes) {
    little_ = bytes.size() >= 2 && bytes[0] == 'I';
  }

  const TiffBytes& read() const { return read_; }

  void put16(size_t at, uint16_t value) {
    const uint8_t high = static_cast<uint8_t>(value >> 8), low = static_cast<uint8_t>(value);
    bytes_[at] = little_ ? low : high;
    bytes_[at + 1] = little_ ? high : low;
  }
  void put32(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = little_ ? 8 * i : 24 - 8 * i;
      bytes_[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
  }
  void zero(size_t at, size_t length) {
    if (read_.fits(at, length)) std::memset(bytes_.data() + at, 0, length);
  }
  void move(size_t to, size_t from, size_t length) {
    std::memmove(bytes_.data() + to, bytes_.data() + from, length);
  }

 private:
  std::span<uint8_t> bytes_;
  TiffBytes read_;
  bool little_ = true;
};

// The offsets of the directories a reader reaches, as IsWellFormedExif
// walks them: the first directory and the one it links on to, and the
// Exif and interoperability directories below them. GPS directories are
// not among them.
class DirectoryList {
 public:
  explicit DirectoryList(const TiffBytes& tiff) : tiff_(tiff) {
    if (tiff_.valid()) add(tiff_.firstDirectory(), 0);
  }

  const std::vector<uint32_t>& offsets() const { return offsets_; }

 private:
  void add(uint32_t offset, int depth) {
    if (offset < kHeaderBytes || depth > kMaxDepth || !visited_.insert(offset).second) return;
    if (!tiff_.fits(offset, 2)) return;
    const uint32_t count = tiff_.u16(offset);
    if (!tiff_.fits(offset + 2, uint64_t{count} * 12 + 4)) return;
    offsets_.push_back(offset);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t entry = offset + 2 + size_t{i} * 12;
      const uint16_t tag = tiff_.u16(entry);
      if (tag == kExifDirectory || tag == kInteropDirectory) add(tiff_.u32(entry + 8), depth + 1);
    }
    if (depth == 0) add(tiff_.u32(offset + 2 + size_t{count} * 12), depth + 1);
  }

  const TiffBytes& tiff_;
  std::set<uint32_t> visited_;
  std::vector<uint32_t> offsets_;
};

// Overwrites the GPS directory at offset and the values it points at.
void zeroGpsDirectory(TiffWriter& out, uint32_t offset) {
  const TiffBytes& tiff = out.read();
  if (offset < kHeaderBytes || !tiff.fits(offset, 2)) return;
  const uint32_t count = tiff.u16(offset);
  const uint64_t length = 2 + uint64_t{count} * 12 + 4;
  if (!tiff.fits(offset, length)) return;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = offset + 2 + size_t{i} * 12;
    const uint16_t type = tiff.u16(entry + 2);
    if (type == 0 || type > 12) continue;
    const uint64_t bytes = uint64_t{tiff.u32(entry + 4)} * kTypeSizes[type];
    if (bytes > 4) out.zero(tiff.u32(entry + 8), static_cast<size_t>(bytes));
  }
  out.zero(offset, static_cast<size_t>(length));
}

}  // namespace

uint32_t SetExifOrientationUpright(std::span<uint8_t> tiffBytes) {
  if (!IsWellFormedExif(tiffBytes)) return 1;
  TiffWriter out(tiffBytes);
  const TiffBytes& tiff = out.read();
  const uint32_t offset = tiff.firstDirectory();
  const uint32_t count = tiff.u16(offset);
  uint32_t was = 1;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = offset + 2 + size_t{i} * 12;
    if (tiff.u16(entry) != kOrientation) continue;
    const uint16_t type = tiff.u16(entry + 2);
    const uint32_t values = tiff.u32(entry + 4);
    // One or two SHORTs, or one LONG, lie in the value field itself.
    if (type == kShort && values >= 1 && values <= 2 && tiff.u16(entry + 8) != 1) {
      was = tiff.u16(entry + 8);
      out.put16(entry + 8, 1);
    } else if (type == kLong && values == 1 && tiff.u32(entry + 8) != 1) {
      was = tiff.u32(entry + 8);
      out.put32(entry + 8, 1);
    }
  }
  return was;
}

bool RemoveExifGps(std::span<uint8_t> tiffBytes) {
  if (!IsWellFormedExif(tiffBytes)) return false;
  TiffWriter out(tiffBytes);
  const TiffBytes& tiff = out.read();
  bool removed = false;
  const DirectoryList directories(tiff);
  for (const uint32_t offset : directories.offsets()) {
    uint32_t count = tiff.u16(offset);
    // Read again: the directories of a block built to overlap can have
    // changed under the edits made so far.
    if (!tiff.fits(offset + 2, uint64_t{count} * 12 + 4)) continue;
    for (uint32_t i = 0; i < count;) {
      const size_t entry = offset + 2 + size_t{i} * 12;
      if (tiff.u16(entry) != kGpsDirectory) {
        ++i;
        continue;
      }
      zeroGpsDirectory(out, tiff.u32(entry + 8));
      // The later entries and the link to the next directory move up one
      // entry; the directory's last twelve bytes are left as zeros.
      const size_t end = offset + 2 + size_t{count} * 12 + 4;
      out.move(entry, entry + 12, end - entry - 12);
      out.zero(end - 12, 12);
      --count;
      out.put16(offset, static_cast<uint16_t>(count));
      removed = true;
    }
  }
  return removed;
}

bool HasExifGps(std::span<const uint8_t> tiffBytes) {
  const TiffBytes tiff(tiffBytes);
  const DirectoryList directories(tiff);
  for (const uint32_t offset : directories.offsets()) {
    const uint32_t count = tiff.u16(offset);
    for (uint32_t i = 0; i < count; ++i) {
      if (tiff.u16(offset + 2 + size_t{i} * 12) == kGpsDirectory) return true;
    }
  }
  return false;
}

}  // namespace kelvaro::engine
