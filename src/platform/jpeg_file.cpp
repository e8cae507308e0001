/*
 * Writes 8-bit RGB pixels to a JPEG file through libjpeg's stdio destination. WriteJpegFile checks
 * its arguments and opens the file, then sets up a compressor whose error_exit jumps back into
 * compress, which runs the whole compression. Afterwards it flushes and closes the file and
 * removes it on any failure; a guard destroys the compressor on return.
 */
#include "platform/jpeg_file.h"

#include <unistd.h>

#include "platform/c_handle.h"
#include "platform/jpeg_error.h"

namespace kelvaro::platform {
namespace {

void closeFile(std::FILE* file) { std::fclose(file); }
using File = CHandle<std::FILE, closeFile>;

// The whole compression, in one step that libjpeg may jump out of.
bool compress(jpeg_compress_struct* info, JpegError* error, std::FILE* file, const uint8_t* rgb,
              int width, int height, size_t rowBytes, int quality) {
  // setjmp yields nonzero when JpegErrorExit jumps back, and only plain pointers live in this
  // frame.
  if (setjmp(error->jump)) return false;
  jpeg_stdio_dest(info, file);
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  jpeg_start_compress(info, TRUE);
  while (info->next_scanline < info->image_height) {
    // Row y starts y * rowBytes in, so any padding past width * 3 bytes is skipped.
    auto row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info->next_scanline) * rowBytes);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

bool WriteJpegFile(const std::string& path, const uint8_t* rgb, int width, int height,
                   size_t rowBytes, int quality) {
  // Width 100 needs rowBytes of at least 300.
  if (!rgb || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION ||
      height > JPEG_MAX_DIMENSION || rowBytes < static_cast<size_t>(width) * 3) {
    return false;
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  jpeg_create_compress(&info);
  const CHandle<jpeg_compress_struct, jpeg_destroy_compress> guard(&info);
  bool written = compress(&info, &error, file.get(), rgb, width, height, rowBytes, quality);
  // fflush runs even after a failed compress, and written is tested last so no call is skipped.
  written = std::fflush(file.get()) == 0 && !std::ferror(file.get()) && written;
  // Closing reports the last write's failure too.
  written = std::fclose(file.release()) == 0 && written;
  if (!written) ::unlink(path.c_str());
  return written;
}

}  // namespace kelvaro::platform
