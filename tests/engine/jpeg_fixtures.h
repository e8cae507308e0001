#pragma once
// Small JPEG files made on the spot with FreeImage, and byte surgery on them
// for the cases no encoder writes on purpose.
#include <cstdint>
#include <string>
#include <vector>

#include <FreeImage.h>

#include "engine/bitmap.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace support {

// A colour picture (24 bits) or a grey one (8 bits) with a gradient that
// makes every row and column distinguishable after decoding; flags are
// FreeImage's save flags (JPEG_PROGRESSIVE, a quality).
inline std::string makeJpegBytes(unsigned width, unsigned height, bool grey = false,
                                 int flags = JPEG_QUALITYSUPERB) {
  using kelvaro::engine::Bitmap;
  Bitmap image(grey ? FreeImage_AllocateT(FIT_BITMAP, static_cast<int>(width),
                                          static_cast<int>(height), 8)
                    : FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
  if (grey) {
    RGBQUAD* palette = FreeImage_GetPalette(image.get());
    for (int i = 0; i < 256; ++i) {
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
    }
  }
  for (unsigned y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(image.get(), static_cast<int>(y));
    for (unsigned x = 0; x < width; ++x) {
      if (grey) {
        line[x] = static_cast<BYTE>((x * 255) / (width > 1 ? width - 1 : 1));
      } else {
        line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>((x * 255) / (width > 1 ? width - 1 : 1));
        line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>((y * 255) / (height > 1 ? height - 1 : 1));
        line[x * 3 + FI_RGBA_BLUE] = 128;
      }
    }
  }
  FIMEMORY* memory = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(FIF_JPEG, image.get(), memory, flags);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(memory, &data, &size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FreeImage_CloseMemory(memory);
  return bytes;
}

// The bytes of a TIFF structure, the inside of an Exif block, written field
// by field in the byte order chosen; broken structures are written as
// easily as sound ones.
class Tiff {
 public:
  explicit Tiff(bool bigEndian = false) : big_(bigEndian) {}

  // The byte order mark, 42, and the first directory's offset.
  Tiff& header(uint32_t firstDirectory) {
    bytes_ += big_ ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    return u32(firstDirectory);
  }
  Tiff& u16(uint16_t v) {
    const char high = static_cast<char>(v >> 8), low = static_cast<char>(v & 0xFF);
    bytes_ += big_ ? std::string{high, low} : std::string{low, high};
    return *this;
  }
  Tiff& u32(uint32_t v) {
    return big_ ? u16(static_cast<uint16_t>(v >> 16)).u16(static_cast<uint16_t>(v & 0xFFFF))
                : u16(static_cast<uint16_t>(v & 0xFFFF)).u16(static_cast<uint16_t>(v >> 16));
  }
  // A directory entry whose value field holds an offset or a LONG.
  Tiff& entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    return u16(tag).u16(type).u32(count).u32(value);
  }
  // A directory entry of one SHORT, which fills the value field from its start.
  Tiff& shortEntry(uint16_t tag, uint16_t value) {
    return u16(tag).u16(3).u32(1).u16(value).u16(0);
  }
  Tiff& raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }

  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  const std::string& bytes() const { return bytes_; }

 private:
  bool big_;
  std::string bytes_;
};

// The same bytes with an APP1 Exif block around the TIFF structure, put
// right after the start-of-image marker.
inline std::string withExif(const std::string& jpeg, const Tiff& tiff) {
  const std::string payload = std::string("Exif\0\0", 6) + tiff.bytes();
  const size_t length = payload.size() + 2;
  std::string segment = "\xFF\xE1";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  segment += payload;
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// The same bytes with an Exif block that holds only an orientation tag
// (6: the stored grid must turn a quarter clockwise to stand upright).
inline std::string withExifOrientation(const std::string& jpeg, uint16_t orientation) {
  return withExif(jpeg, Tiff().header(8).u16(1).shortEntry(0x0112, orientation).u32(0));
}

// The same bytes with the frame header claiming another size; the pixel data
// stays that of the real picture.
inline std::string withClaimedSize(std::string jpeg, uint16_t width, uint16_t height) {
  for (size_t at = 2; at + 9 < jpeg.size();) {
    const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
    const size_t length = static_cast<uint8_t>(jpeg[at + 2]) * 256u +
                          static_cast<uint8_t>(jpeg[at + 3]);
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      jpeg[at + 5] = static_cast<char>(height >> 8);
      jpeg[at + 6] = static_cast<char>(height & 0xFF);
      jpeg[at + 7] = static_cast<char>(width >> 8);
      jpeg[at + 8] = static_cast<char>(width & 0xFF);
      return jpeg;
    }
    at += 2 + length;
  }
  return jpeg;
}

// The same bytes with count zero bytes more in the first scan's coded data:
// as much data as a picture of the claimed size could hold, for a check
// that looks at amounts only.
inline std::string withPaddedScan(const std::string& jpeg, size_t count) {
  for (size_t at = 2; at + 4 < jpeg.size();) {
    const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
    const size_t length = static_cast<uint8_t>(jpeg[at + 2]) * 256u +
                          static_cast<uint8_t>(jpeg[at + 3]);
    if (marker == 0xDA) {
      const size_t data = at + 2 + length;
      return jpeg.substr(0, data) + std::string(count, '\0') + jpeg.substr(data);
    }
    at += 2 + length;
  }
  return jpeg;
}

// One marker segment: the marker, its length, the payload.
inline std::string jpegSegment(uint8_t marker, const std::string& payload) {
  const size_t length = payload.size() + 2;
  std::string segment = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                         static_cast<char>(length & 0xFF)};
  return segment + payload;
}

// The same bytes with the segments put in after the start-of-image marker
// and the JFIF block, if there is one, where encoders put their metadata.
inline std::string withSegments(const std::string& jpeg, const std::string& segments) {
  size_t at = 2;
  if (jpeg.size() > 10 && static_cast<uint8_t>(jpeg[3]) == 0xE0 &&
      jpeg.compare(6, 5, std::string("JFIF\0", 5)) == 0) {
    at += 2 + static_cast<uint8_t>(jpeg[4]) * 256u + static_cast<uint8_t>(jpeg[5]);
  }
  return jpeg.substr(0, at) + segments + jpeg.substr(at);
}

// An APP2 chunk of an ICC profile: number sequence of count.
inline std::string iccChunk(int sequence, int count, const std::string& data) {
  return jpegSegment(0xE2, std::string("ICC_PROFILE\0", 12) + static_cast<char>(sequence) +
                               static_cast<char>(count) + data);
}

// The profile cut into pieces of at most pieceBytes, in sequence order.
inline std::string iccChunks(const std::string& profile, size_t pieceBytes = 65519) {
  const size_t count = (profile.size() + pieceBytes - 1) / pieceBytes;
  std::string chunks;
  for (size_t i = 0; i < count; ++i) {
    chunks += iccChunk(static_cast<int>(i + 1), static_cast<int>(count),
                       profile.substr(i * pieceBytes, pieceBytes));
  }
  return chunks;
}

// A profile as far as a reader of its header goes: its size, the colour
// space of the data at bytes 16 to 19, the "acsp" signature, no tags, and
// bytes that make every position distinguishable.
inline std::string makeIccProfile(const std::string& colorSpace, uint32_t size) {
  std::string profile(size, '\0');
  for (uint32_t i = 132; i < size; ++i) profile[i] = static_cast<char>(i * 31 + i / 251);
  for (int i = 0; i < 4; ++i) profile[static_cast<size_t>(i)] = static_cast<char>(size >> (24 - 8 * i));
  profile.replace(12, 4, "mntr");
  profile.replace(16, 4, colorSpace);
  profile.replace(20, 4, "XYZ ");
  profile.replace(36, 4, "acsp");
  return profile;
}

// A profile that an ICC-profile package installs; empty when it is missing.
inline std::string installedIccProfile(const std::string& name) {
  return readFile("/usr/share/color/icc/" + name);
}

// The same bytes with the JFIF block's density unit (0 aspect ratio only,
// 1 dots per inch, 2 dots per centimetre) and densities replaced.
inline std::string withJfifDensity(std::string jpeg, uint8_t unit, uint16_t x, uint16_t y) {
  if (jpeg.size() < 18 || jpeg.compare(6, 5, std::string("JFIF\0", 5)) != 0) return jpeg;
  jpeg[13] = static_cast<char>(unit);
  jpeg[14] = static_cast<char>(x >> 8);
  jpeg[15] = static_cast<char>(x & 0xFF);
  jpeg[16] = static_cast<char>(y >> 8);
  jpeg[17] = static_cast<char>(y & 0xFF);
  return jpeg;
}

// A CMYK JPEG, converted by ImageMagick from a colour one.
inline std::string makeCmykJpeg(const TempDir& dir, unsigned width, unsigned height) {
  const std::string rgb = dir.write("rgb-source.jpg", makeJpegBytes(width, height));
  const std::string cmyk = dir.file("cmyk-source.jpg");
  runProgram("/usr/bin/convert", {rgb, "-colorspace", "CMYK", cmyk});
  return readFile(cmyk);
}

// The pixels as the converter itself decodes the file: upright, top row
// first, four bytes red, green, blue, alpha each.
inline std::vector<uint8_t> decodeRgba(const std::string& path) {
  using kelvaro::engine::Bitmap;
  Bitmap loaded(FreeImage_Load(FIF_JPEG, path.c_str(), JPEG_ACCURATE | JPEG_EXIFROTATE));
  if (!loaded) return {};
  Bitmap image(FreeImage_ConvertTo32Bits(loaded.get()));
  const unsigned width = FreeImage_GetWidth(image.get());
  const unsigned height = FreeImage_GetHeight(image.get());
  std::vector<uint8_t> out;
  out.reserve(size_t{width} * height * 4);
  for (unsigned row = 0; row < height; ++row) {
    const BYTE* line = FreeImage_GetScanLine(image.get(), static_cast<int>(height - 1 - row));
    for (unsigned x = 0; x < width; ++x) {
      out.push_back(line[x * 4 + FI_RGBA_RED]);
      out.push_back(line[x * 4 + FI_RGBA_GREEN]);
      out.push_back(line[x * 4 + FI_RGBA_BLUE]);
      out.push_back(255);
    }
  }
  return out;
}

}  // namespace support
