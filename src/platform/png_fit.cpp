#include "platform/png_fit.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace kelvaro::platform {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// What libpng may allocate for one ancillary chunk (a compressed text or
// profile inflates into this), and how many such chunks it keeps.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxAncillaryChunks = 128;

uint32_t big32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct Source {
  const unsigned char* data = nullptr;
  size_t size = 0;
  size_t at = 0;
};

extern "C" void readFromSource(png_structp png, png_bytep into, size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "cut off");
  std::memcpy(into, source->data + source->at, count);
  source->at += count;
}

extern "C" void ignoreWarning(png_structp, png_const_charp) {}

// Silent: the caller turns the failure into an empty result.
extern "C" void jumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Averages whole rows of RGBA pixels into a smaller picture as they arrive,
// top row first. Each target pixel takes the source pixels of its box, their
// colours weighted by their alpha, so a transparent pixel lends no colour.
class Shrinker {
 public:
  Shrinker(int sourceWidth, int sourceHeight, int width, int height)
      : sourceHeight_(sourceHeight), width_(width), height_(height),
        column_(static_cast<size_t>(sourceWidth)), sums_(static_cast<size_t>(width) * 5) {
    for (int x = 0; x < sourceWidth; ++x) {
      column_[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * width / sourceWidth);
    }
    image_.width = width;
    image_.height = height;
    image_.hasAlpha = true;
    image_.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  }

  void addRow(const unsigned char* rgba) {
    const int target = static_cast<int>(int64_t{row_} * height_ / sourceHeight_);
    if (target != target_) {
      flush();
      target_ = target;
    }
    for (size_t x = 0; x < column_.size(); ++x) {
      uint64_t* sum = &sums_[static_cast<size_t>(column_[x]) * 5];
      const unsigned char* p = rgba + x * 4;
      const uint64_t alpha = p[3];
      sum[0] += 1;
      sum[1] += alpha;
      sum[2] += p[0] * alpha;
      sum[3] += p[1] * alpha;
      sum[4] += p[2] * alpha;
    }
    ++row_;
  }

  RgbaImage finish() {
    flush();
    return std::move(image_);
  }

 private:
  void flush() {
    if (target_ < 0 || target_ >= height_) return;
    unsigned char* out = image_.pixels.data() + static_cast<size_t>(target_) * width_ * 4;
    for (int x = 0; x < width_; ++x) {
      uint64_t* sum = &sums_[static_cast<size_t>(x) * 5];
      if (sum[0] > 0 && sum[1] > 0) {
        out[0] = static_cast<unsigned char>((sum[2] + sum[1] / 2) / sum[1]);
        out[1] = static_cast<unsigned char>((sum[3] + sum[1] / 2) / sum[1]);
        out[2] = static_cast<unsigned char>((sum[4] + sum[1] / 2) / sum[1]);
        out[3] = static_cast<unsigned char>((sum[1] + sum[0] / 2) / sum[0]);
      }
      out += 4;
      std::fill(sum, sum + 5, 0);
    }
  }

  int sourceHeight_, width_, height_;
  std::vector<int> column_;  // source column -> target column
  std::vector<uint64_t> sums_;  // per target column: pixels, alpha, red, green, blue (weighted)
  int row_ = 0;                 // source rows seen
  int target_ = -1;             // the target row being summed
  RgbaImage image_;
};

struct Decode {
  int maxSide = 0;
  int fitSide = 0;
  // Made before any row is read, so that a jump out of libpng skips no
  // destructor (the frame that calls setjmp holds nothing that needs one).
  std::vector<unsigned char> rows;  // one row, or the whole interlaced picture
  std::vector<png_bytep> starts;    // the rows of an interlaced picture
  std::optional<Shrinker> shrink;
  std::optional<RgbaImage> result;
};

// Everything libpng may jump out of: the state lives in the caller's frame,
// and nothing here has a destructor that a jump could skip.
bool readPicture(png_structp png, png_infop info, Decode& d) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > static_cast<png_uint_32>(d.maxSide) ||
      height > static_cast<png_uint_32>(d.maxSide)) {
    return false;
  }
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) {
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = size_t{width} * 4;
  if (png_get_rowbytes(png, info) != rowBytes) return false;

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  int fitW = w, fitH = h;
  if (w > d.fitSide || h > d.fitSide) {
    // The longer side becomes fitSide; the other keeps the proportion.
    if (w >= h) {
      fitW = d.fitSide;
      fitH = static_cast<int>(std::max<int64_t>(1, (int64_t{h} * d.fitSide + w / 2) / w));
    } else {
      fitH = d.fitSide;
      fitW = static_cast<int>(std::max<int64_t>(1, (int64_t{w} * d.fitSide + h / 2) / h));
    }
  }
  d.shrink.emplace(w, h, fitW, fitH);
  if (passes > 1) {
    if (int64_t{w} * h > kMaxInterlacedPngPixels) return false;
    d.rows.assign(rowBytes * height, 0);
    d.starts.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) d.starts[y] = d.rows.data() + rowBytes * y;
    png_read_image(png, d.starts.data());
    for (png_uint_32 y = 0; y < height; ++y) d.shrink->addRow(d.starts[y]);
  } else {
    d.rows.assign(rowBytes, 0);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, d.rows.data(), nullptr);
      d.shrink->addRow(d.rows.data());
    }
  }
  d.result = d.shrink->finish();
  return true;
}

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

std::optional<PngHeader> ReadPngHeader(std::string_view bytes) {
  // Signature, then the first chunk: length 13, "IHDR", width, height, depth,
  // colour type, compression, filter, interlace.
  if (bytes.size() < 33) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (std::memcmp(p, kSignature, 8) != 0 || big32(p + 8) != 13 ||
      std::memcmp(p + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  const uint32_t width = big32(p + 16), height = big32(p + 20);
  if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
    return std::nullopt;
  }
  return PngHeader{static_cast<int>(width), static_cast<int>(height), p[28] != 0};
}

std::optional<RgbaImage> DecodePngToFit(std::string_view bytes, int maxSide, int fitSide) {
  const std::optional<PngHeader> header = ReadPngHeader(bytes);
  if (!header || maxSide < 1 || fitSide < 1 || header->width > maxSide ||
      header->height > maxSide) {
    return std::nullopt;
  }
  if (header->interlaced && int64_t{header->width} * header->height > kMaxInterlacedPngPixels) {
    return std::nullopt;
  }
  ReadStructs structs;
  structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
  if (!structs.png) return std::nullopt;
  structs.info = png_create_info_struct(structs.png);
  if (!structs.info) return std::nullopt;
  Source source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  png_set_read_fn(structs.png, &source, readFromSource);
  png_set_user_limits(structs.png, static_cast<png_uint_32>(maxSide),
                      static_cast<png_uint_32>(maxSide));
  png_set_chunk_malloc_max(structs.png, kMaxChunkBytes);
  png_set_chunk_cache_max(structs.png, kMaxAncillaryChunks);

  Decode d;
  d.maxSide = maxSide;
  d.fitSide = fitSide;
  if (!readPicture(structs.png, structs.info, d)) return std::nullopt;
  return std::move(d.result);
}

}  // namespace kelvaro::platform
