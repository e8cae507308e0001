// Loading picture files into canvases: the format is told by the first
// bytes, never by the file name.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/c_handle.h"
#include "platform/canvas.h"
#include "platform/canvas_decode.h"
#include "platform/file_descriptor.h"
#include "platform/jpeg_error.h"
#include "platform/jpeg_scan_limits.h"

namespace kelvaro::platform {
namespace {

// Used as the deleter of the File handle, so the stream is closed on every return path of
// LoadImageFile.
void closeFile(std::FILE* file) { std::fclose(file); }
using File = CHandle<std::FILE, closeFile>;

// A warning means damaged data that libjpeg would paper over with grey;
// such a file counts as corrupt.
void jpegCountWarnings(j_common_ptr info, int level) {
  // libjpeg passes -1 for a warning and 0 or more for trace messages, so only warnings are counted
  // and nothing is printed.
  if (level < 0) ++info->err->num_warnings;
}

// libjpeg reports errors by longjmp, so the two steps that can fail run in
// functions that hold nothing needing a destructor.
bool jpegReadHeader(jpeg_decompress_struct* info, JpegError* error) {
  // setjmp returns non-zero when an error jumps back to error->jump; the half-read header is then
  // reported as false.
  if (setjmp(error->jump)) return false;
  jpeg_read_header(info, TRUE);
  // CMYK and YCCK are decoded as CMYK and turned into RGB later by widenToRgba; every other colour
  // space is decoded straight to RGB. It is set before jpeg_start_decompress, which is when it
  // takes effect.
  info->out_color_space =
      (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) ? JCS_CMYK
                                                                                   : JCS_RGB;
  return true;
}

bool jpegReadPixels(jpeg_decompress_struct* info, JpegError* error, uint8_t* rows,
                    size_t rowBytes) {
  if (setjmp(error->jump)) return false;
  jpeg_start_decompress(info);
  while (info->output_scanline < info->output_height) {
    // Rows are packed at width times components bytes, in the front part of a buffer sized for
    // four bytes per pixel.
    JSAMPROW row = rows + static_cast<size_t>(info->output_scanline) * rowBytes;
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  return true;
}

// manager must stay the first member: libjpeg holds only a pointer to it, and jpegStopAtScanBudget
// casts that pointer back to the whole ScanBudget.
struct ScanBudget {
  jpeg_progress_mgr manager;
  uint64_t maxScans;
};

// libjpeg calls this while it decodes. Once the input scan count passes maxScans it raises a fatal
// error, which jumps out of jpegReadPixels, so a progressive file with endless scans is cut off.
void jpegStopAtScanBudget(j_common_ptr info) {
  const auto* budget = reinterpret_cast<const ScanBudget*>(info->progress);
  const auto* decompress = reinterpret_cast<const jpeg_decompress_struct*>(info);
  if (decompress->input_scan_number > 0 &&
      static_cast<uint64_t>(decompress->input_scan_number) > budget->maxScans) {
    (*info->err->error_exit)(info);
  }
}


// Rows come in as RGB or CMYK samples (3 or 4 per pixel) and are widened in
// place to RGBA, walking backwards so no sample is overwritten before use.
void widenToRgba(RgbaImage& image, int components, bool invertedCmyk) {
  // The loop runs backwards. With 3 components, pixel i writes bytes 4i to 4i+3, while every pixel
  // not yet read ends at byte 3i-1, so no unread sample is overwritten. With 4 components, input
  // and output are the same bytes.
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  uint8_t* p = image.pixels.data();
  for (size_t i = count; i-- > 0;) {
    const uint8_t* in = p + i * static_cast<size_t>(components);
    uint8_t* out = p + i * 4;
    if (components == 4) {
      // Adobe writes CMYK inverted (255 is no ink); others write it plainly.
      const int c = invertedCmyk ? in[0] : 255 - in[0];
      const int m = invertedCmyk ? in[1] : 255 - in[1];
      const int y = invertedCmyk ? in[2] : 255 - in[2];
      const int k = invertedCmyk ? in[3] : 255 - in[3];
      // Example: c 200 and k 128 give 200*128/255 = 100.
      out[0] = static_cast<uint8_t>(c * k / 255);
      out[1] = static_cast<uint8_t>(m * k / 255);
      out[2] = static_cast<uint8_t>(y * k / 255);
    } else {
      const uint8_t r = in[0], g = in[1], b = in[2];
      out[0] = r;
      out[1] = g;
      out[2] = b;
    }
    // JPEG has no alpha, so every pixel is opaque and hasAlpha stays false.
    out[3] = 255;
  }
}

// Copies one row at a time at width*4 bytes. It is nothing when the canvas cannot be created.
std::optional<Canvas> toCanvas(const RgbaImage& image) {
  auto canvas = Canvas::Create(image.width, image.height);
  if (!canvas) return std::nullopt;
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    canvas->setRowRgba(y, image.pixels.data() + static_cast<size_t>(y) * rowBytes);
  }
  return canvas;
}

// The pixels of a PNG whose header has been read; nothing beyond the caps.
std::optional<RgbaImage> finishPng(png_image& image, int maxSide) {
  // The shared cap (sides at least 1, side and area limits) is applied first, then the caller's
  // own side limit, all before any pixel memory is allocated.
  if (!WithinLoadCap(image.width, image.height) || image.width > static_cast<uint32_t>(maxSide) ||
      image.height > static_cast<uint32_t>(maxSide)) {
    return std::nullopt;
  }
  RgbaImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  // This is read from the file's own format before the next line overwrites it.
  result.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Asks libpng to convert to 8-bit RGBA, so PNG_IMAGE_SIZE comes to width*height*4.
  image.format = PNG_FORMAT_RGBA;
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
    return std::nullopt;
  }
  return result;
}

}  // namespace

// The product is taken in 64 bits, so two sides that each pass their own limit cannot overflow
// when multiplied.
bool WithinLoadCap(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxLoadedImageSide &&
         height <= kMaxLoadedImageSide && width * height <= kMaxLoadedImagePixels;
}

std::optional<RgbaImage> DecodePng(std::FILE* file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The guard releases libpng's state on every exit, whether the read fails, is refused or
  // succeeds.
  CHandle<png_image, png_image_free> guard(&image);
  // Only the header is read here; finishPng then checks the size before decoding.
  if (!png_image_begin_read_from_stdio(&image, file)) return std::nullopt;
  return finishPng(image, kMaxLoadedImageSide);
}

std::optional<RgbaImage> DecodePng(std::string_view bytes, int maxSide) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  CHandle<png_image, png_image_free> guard(&image);
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  return finishPng(image, maxSide);
}

std::optional<RgbaImage> DecodeJpeg(std::FILE* file) {
  jpeg_decompress_struct info{};
  JpegError error{};
  // The error manager has to be in place before jpeg_create_decompress, and the guard comes after
  // it, so destroy only runs on a created struct.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.emit_message = jpegCountWarnings;
  jpeg_create_decompress(&info);
  CHandle<jpeg_decompress_struct, jpeg_destroy_decompress> guard(&info);
  jpeg_stdio_src(&info, file);
  if (!jpegReadHeader(&info, &error)) return std::nullopt;
  // The size check comes after the header and before the buffer is allocated.
  if (!WithinLoadCap(info.image_width, info.image_height)) return std::nullopt;
  ScanBudget budget{};
  budget.manager.progress_monitor = jpegStopAtScanBudget;
  // Larger pictures get fewer scans. For 1000x1000 the pixel budget is divided by 1,000,000, and
  // WithinLoadCap already rules out a zero divisor.
  budget.maxScans = std::min(uint64_t{kMaxJpegScans},
                             kMaxJpegScanPixels / (uint64_t{info.image_width} * info.image_height));
  // The budget is attached only after the header, so it governs decompression in jpegReadPixels.
  info.progress = &budget.manager;

  RgbaImage result;
  result.width = static_cast<int>(info.image_width);
  result.height = static_cast<int>(info.image_height);
  const int components = info.out_color_space == JCS_CMYK ? 4 : 3;
  // Four bytes per pixel, although the decoder writes only components bytes per pixel, so
  // widenToRgba can work in place.
  result.pixels.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height) * 4);
  if (!jpegReadPixels(&info, &error, result.pixels.data(),
                      static_cast<size_t>(result.width) * static_cast<size_t>(components)) ||
      error.manager.num_warnings > 0) {
    return std::nullopt;
  }
  // The Adobe marker selects inverted CMYK samples.
  widenToRgba(result, components, info.saw_Adobe_marker != 0);
  return result;
}

std::optional<LoadedImage> LoadImageFile(const std::string& path) {
  // One read of the file, then the decoders work on memory: the bytes told
  // apart by their start are the bytes decoded.
  std::optional<std::string> bytes = ReadWholeFile(path, kMaxLoadedImageFileBytes);
  // Missing, oversized or empty files all give nothing.
  if (!bytes || bytes->empty()) return std::nullopt;
  // The decoders take a FILE, so a memory stream over the read bytes stands in for the file on
  // disk.
  File file(fmemopen(bytes->data(), bytes->size(), "rb"));
  if (!file) return std::nullopt;
  unsigned char magic[8] = {};
  const size_t got = std::fread(magic, 1, sizeof magic, file.get());
  // The stream is rewound so the chosen decoder starts at the first byte. A file shorter than 8
  // bytes leaves got small, and the length checks below handle that.
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;

  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::optional<RgbaImage> decoded;
  if (got >= 8 && std::memcmp(magic, kPng, 8) == 0) {
    decoded = DecodePng(file.get());
  } else if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
    decoded = DecodeJpeg(file.get());
  } else if (got >= 2 && magic[0] == 'B' && magic[1] == 'M') {
    decoded = DecodeBmp(file.get());
  }
  // A start that matches none of the three formats leaves decoded empty.
  if (!decoded) return std::nullopt;
  auto canvas = toCanvas(*decoded);
  if (!canvas) return std::nullopt;
  return LoadedImage{std::move(*canvas), decoded->hasAlpha};
}

}  // namespace kelvaro::platform
