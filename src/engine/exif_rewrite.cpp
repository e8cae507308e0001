#include "engine/exif_rewrite.h"

#include <cstring>
#include <vector>

#include "engine/byte_order.h"
#include "engine/exif_structure.h"

namespace kelvaro::engine {

namespace {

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

constexpr uint32_t kTypeSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Overwrites the directory and the values it points at with zeros.
void zeroDirectory(TiffWriter& out, const ExifDirectory& directory) {
  const TiffBytes& tiff = out.read();
  const size_t length = 2 + size_t{directory.entries} * 12 + 4;
  // Read again: the directories of a block built to overlap can have
  // changed under the edits made so far.
  if (!tiff.fits(directory.offset, length) || tiff.u16(directory.offset) != directory.entries) {
    out.zero(directory.offset, tiff.fits(directory.offset, length) ? length : 0);
    return;
  }
  for (uint32_t i = 0; i < directory.entries; ++i) {
    const size_t entry = directory.entry(i);
    const uint16_t type = tiff.u16(entry + 2);
    if (type == 0 || type > 12) continue;
    const uint64_t bytes = uint64_t{tiff.u32(entry + 4)} * kTypeSizes[type];
    if (bytes > 4) out.zero(tiff.u32(entry + 8), static_cast<size_t>(bytes));
  }
  out.zero(directory.offset, length);
}

// Takes the entries of tag out of the directory: the later entries and the
// link to the next directory move up, the freed bytes at its end become
// zeros. True when there was one.
bool removeEntries(TiffWriter& out, const ExifDirectory& directory, uint16_t tag) {
  const TiffBytes& tiff = out.read();
  uint32_t count = tiff.u16(directory.offset);
  if (count != directory.entries) return false;  // changed under an earlier edit
  bool removed = false;
  for (uint32_t i = 0; i < count;) {
    const size_t entry = directory.entry(i);
    if (tiff.u16(entry) != tag) {
      ++i;
      continue;
    }
    const size_t end = directory.entry(count) + 4;
    out.move(entry, entry + 12, end - entry - 12);
    out.zero(end - 12, 12);
    --count;
    out.put16(directory.offset, static_cast<uint16_t>(count));
    removed = true;
  }
  return removed;
}

}  // namespace

uint32_t SetExifOrientationUpright(std::span<uint8_t> tiffBytes) {
  if (!IsWellFormedExif(tiffBytes)) return 1;
  TiffWriter out(tiffBytes);
  // The entry the reader turned the pixels by, and only when it did.
  const std::optional<ExifOrientationEntry> found = FindExifOrientation(out.read());
  if (!found || found->orientation() == 1) return 1;
  if (found->type == 3) {
    out.put16(found->entry + 8, 1);
  } else {
    out.put32(found->entry + 8, 1);
  }
  return found->orientation();
}

bool RemoveExifGps(std::span<uint8_t> tiffBytes) {
  const std::optional<std::vector<ExifDirectory>> directories = ExifDirectories(tiffBytes);
  if (!directories) return false;
  TiffWriter out(tiffBytes);
  bool removed = false;
  // The position's own directories first, while the pointers to them are
  // still where the walk found them.
  for (const ExifDirectory& directory : *directories) {
    if (directory.underGps) {
      zeroDirectory(out, directory);
      removed = true;
    }
  }
  for (const ExifDirectory& directory : *directories) {
    if (directory.underGps) continue;
    removed = removeEntries(out, directory, kExifGpsDirectoryTag) || removed;
  }
  return removed;
}

bool HasExifGps(std::span<const uint8_t> tiffBytes) {
  // A block that does not hold together cannot be told free of one.
  const std::optional<std::vector<ExifDirectory>> directories = ExifDirectories(tiffBytes);
  if (!directories) return true;
  const TiffBytes tiff(tiffBytes);
  for (const ExifDirectory& directory : *directories) {
    if (directory.underGps) return true;
    for (uint32_t i = 0; i < directory.entries; ++i) {
      if (tiff.u16(directory.entry(i)) == kExifGpsDirectoryTag) return true;
    }
  }
  return false;
}

}  // namespace kelvaro::engine
