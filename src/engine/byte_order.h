#pragma once
// Numbers as files store them: big-endian in JPEG markers and PSD files, in
// either order inside a TIFF structure such as an Exif block.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvaro::engine {

inline uint16_t ReadBig16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

inline uint32_t ReadBig32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The bytes of a TIFF structure, read in the byte order its header names
// ("II" little-endian, "MM" big-endian, then 42). Callers check with fits
// before they read.
class TiffBytes {
 public:
  explicit TiffBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {
    if (bytes_.size() < 8) return;
    if (bytes_[0] == 'I' && bytes_[1] == 'I')
      little_ = true;
    else if (bytes_[0] == 'M' && bytes_[1] == 'M')
      little_ = false;
    else
      return;
    valid_ = u16(2) == 42;
  }

  // Whether the header is a TIFF header; the first directory's offset
  // follows it.
  bool valid() const { return valid_; }
  uint32_t firstDirectory() const { return u32(4); }

  std::span<const uint8_t> bytes() const { return bytes_; }

  bool fits(uint64_t offset, uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  uint16_t u16(size_t at) const {
    const uint8_t* p = &bytes_[at];
    return little_ ? static_cast<uint16_t>(p[0] | p[1] << 8) : ReadBig16(p);
  }

  uint32_t u32(size_t at) const {
    const uint8_t* p = &bytes_[at];
    return little_
               ? uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24
               : ReadBig32(p);
  }

 private:
  std::span<const uint8_t> bytes_;
  bool little_ = true;
  bool valid_ = false;
};

}  // namespace kelvaro::engine
