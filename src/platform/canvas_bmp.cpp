// Windows and OS/2 bitmap files: uncompressed 1, 4, 8, 16, 24 and 32 bits
// per pixel, with or without bit-field masks. Run-length compressed files
// are refused.
#include <array>
#include <bit>
#include <cstring>

#include "platform/canvas_decode.h"

namespace kelvaro::platform {
namespace {

// Compression codes of the info header: none, RGB masks, and RGBA masks.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// BMP fields are little-endian; reading byte by byte keeps the result independent of the host's
// order.
uint32_t u16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A short read, at end of file or on error, counts as failure.
bool readExactly(std::FILE* file, uint8_t* into, size_t count) {
  return std::fread(into, 1, count, file) == count;
}

// One colour channel held under a bit mask, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  // The shift brings the mask's lowest set bit to bit 0 and max is the largest value the channel
  // holds: mask 0x7C00 gives shift 10 and max 31.
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!mask) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  uint8_t operator()(uint32_t pixel) const {
    if (!mask) return 0;
    // Scales to 0..255 rounding down: 16 under that mask gives 16 * 255 / 31 = 131. The 64-bit
    // product keeps a full 32-bit mask from overflowing.
    return static_cast<uint8_t>(static_cast<uint64_t>((pixel & mask) >> shift) * 255 / max);
  }
};

struct Format {
  int64_t width = 0;
  int64_t height = 0;  // negative: rows run top to bottom
  uint32_t bitsPerPixel = 0;
  uint32_t compression = kRgb;
  uint32_t paletteCount = 0;
  // Three for OS/2 core headers, whose palette entries have no fourth byte.
  size_t paletteEntryBytes = 4;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
};

// Reads the info header and any masks that follow it; the file is left at
// the start of the palette.
bool readFormat(std::FILE* file, Format& format) {
  uint8_t sizeBytes[4];
  if (!readExactly(file, sizeBytes, 4)) return false;
  const uint32_t headerSize = u32(sizeBytes);
  // The 12-byte OS/2 core header has unsigned 16-bit sizes and no compression field, so
  // compression stays kRgb.
  if (headerSize == 12) {
    uint8_t core[8];
    if (!readExactly(file, core, 8)) return false;
    format.width = u16(core);
    format.height = u16(core + 2);
    format.bitsPerPixel = u16(core + 6);
    format.paletteEntryBytes = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    std::array<uint8_t, 120> info{};
    if (!readExactly(file, info.data(), headerSize - 4)) return false;
    // Signed 32-bit fields here, so a negative height survives into Format.
    format.width = static_cast<int32_t>(u32(&info[0]));
    format.height = static_cast<int32_t>(u32(&info[4]));
    format.bitsPerPixel = u16(&info[10]);
    format.compression = u32(&info[12]);
    format.paletteCount = u32(&info[28]);
    const bool fields = format.compression == kBitFields || format.compression == kAlphaBitFields;
    // A 40-byte header holds no masks; with bit fields they follow it in the file, three for plain
    // masks and four with alpha.
    if (fields && headerSize < 52) {
      // The masks of a plain info header follow it.
      const size_t count = format.compression == kAlphaBitFields ? 4 : 3;
      uint8_t masks[16];
      if (!readExactly(file, masks, count * 4)) return false;
      for (size_t i = 0; i < count; ++i) format.masks[i] = u32(masks + i * 4);
    } else if (fields) {
      for (size_t i = 0; i < 3; ++i) format.masks[i] = u32(&info[36 + i * 4]);
      if (headerSize >= 56) format.masks[3] = u32(&info[48]);
    }
  } else {
    return false;
  }
  return true;
}

// Palette and 24-bit pixels take no masks; 16- and 32-bit ones may. Any other depth or
// compression, run-length included, is refused.
bool isSupported(const Format& f) {
  switch (f.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
      return f.compression == kRgb;
    case 16:
    case 32:
      return f.compression == kRgb || f.compression == kBitFields ||
             f.compression == kAlphaBitFields;
    default:
      return false;
  }
}

}  // namespace

std::optional<RgbaImage> DecodeBmp(std::FILE* file) {
  // The file's size is taken first so that the pixel data can be checked against it before pixel
  // memory is allocated.
  if (std::fseek(file, 0, SEEK_END) != 0) return std::nullopt;
  const long end = std::ftell(file);
  if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return std::nullopt;
  const auto fileSize = static_cast<size_t>(end);
  uint8_t fileHeader[14];
  if (!readExactly(file, fileHeader, 14) || fileHeader[0] != 'B' || fileHeader[1] != 'M') {
    return std::nullopt;
  }
  // Where the pixel rows start, counted from the start of the file.
  const uint32_t pixelOffset = u32(fileHeader + 10);
  Format f;
  if (!readFormat(file, f) || !isSupported(f)) return std::nullopt;
  // Top-down files store a negative height; the row count is its magnitude.
  const int64_t height = f.height < 0 ? -f.height : f.height;
  if (!WithinLoadCap(f.width, height)) return std::nullopt;

  std::array<std::array<uint8_t, 4>, 256> palette{};
  if (f.bitsPerPixel <= 8) {
    const uint32_t most = 1u << f.bitsPerPixel;
    // A palette count of 0, or one larger than the depth can index, means the full 2^bits entries:
    // 16 for 4-bit pixels.
    const uint32_t count = (f.paletteCount == 0 || f.paletteCount > most) ? most : f.paletteCount;
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t entry[4];
      if (!readExactly(file, entry, f.paletteEntryBytes)) return std::nullopt;
      // Entries are stored blue, green, red; they become opaque RGBA.
      palette[i] = {entry[2], entry[1], entry[0], 255};
    }
    // Indices past the stored palette read as opaque black.
    for (uint32_t i = count; i < 256; ++i) palette[i] = {0, 0, 0, 255};
  }

  // Uncompressed 16-bit pixels hold five bits per channel and 32-bit pixels hold BGRA bytes; these
  // masks send them through the same Channel path as bit-field files.
  if (f.compression == kRgb && f.bitsPerPixel == 16) f.masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (f.compression == kRgb && f.bitsPerPixel == 32) {
    f.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  }
  const Channel red(f.masks[0]), green(f.masks[1]), blue(f.masks[2]), alpha(f.masks[3]);

  RgbaImage image;
  image.width = static_cast<int>(f.width);
  image.height = static_cast<int>(height);
  // Every 32-bit file counts as having alpha, even when its masks carry none.
  image.hasAlpha = f.bitsPerPixel == 32;
  // Rows are padded to whole 32-bit words: three 24-bit pixels take 9 bytes and are stored in 12.
  const size_t stride = ((static_cast<size_t>(f.width) * f.bitsPerPixel + 31) / 32) * 4;
  // The pixels are stored uncompressed, so a file too short to hold them
  // is refused before their memory is taken.
  if (pixelOffset + stride * static_cast<size_t>(height) > fileSize) return std::nullopt;
  std::vector<uint8_t> row(stride);
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  // Masks and palette may end anywhere; the pixels start at the file header's offset, not at the
  // current position.
  if (std::fseek(file, static_cast<long>(pixelOffset), SEEK_SET) != 0) return std::nullopt;

  bool anyAlpha = false;
  for (int r = 0; r < image.height; ++r) {
    if (!readExactly(file, row.data(), stride)) return std::nullopt;
    // Bottom-up files store the picture's last row first.
    const int y = f.height < 0 ? r : image.height - 1 - r;
    uint8_t* out = &image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4];
    for (int x = 0; x < image.width; ++x, out += 4) {
      const size_t ux = static_cast<size_t>(x);
      switch (f.bitsPerPixel) {
        case 1:
        case 4:
        case 8: {
          // Pixels fill each byte from its high bits: at 4 bits, pixel 3 starts at bit 12, the low
          // half of byte 1, so the shift is 0.
          const size_t bit = ux * f.bitsPerPixel;
          const unsigned shift = 8 - f.bitsPerPixel - bit % 8;
          const unsigned index = (row[bit / 8] >> shift) & ((1u << f.bitsPerPixel) - 1);
          std::memcpy(out, palette[index].data(), 4);
          break;
        }
        case 24:
          out[0] = row[ux * 3 + 2];
          out[1] = row[ux * 3 + 1];
          out[2] = row[ux * 3];
          out[3] = 255;
          break;
        default: {
          const uint32_t pixel = f.bitsPerPixel == 16 ? u16(&row[ux * 2]) : u32(&row[ux * 4]);
          out[0] = red(pixel);
          out[1] = green(pixel);
          out[2] = blue(pixel);
          out[3] = alpha.mask ? alpha(pixel) : 255;
          // Records whether any pixel is not fully transparent, for the check after the loop.
          anyAlpha = anyAlpha || out[3] != 0;
        }
      }
    }
  }
  // Many writers leave the fourth byte of 32-bit pixels at zero without
  // meaning transparency; a picture with no visible pixel at all is one of
  // those and is opaque.
  if (image.hasAlpha && !anyAlpha) {
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  }
  return image;
}

}  // namespace kelvaro::platform
