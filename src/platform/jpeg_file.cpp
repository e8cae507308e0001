#include "platform/jpeg_file.h"

#include <cstdio>

#include <jpeglib.h>
#include <unistd.h>

#include <csetjmp>

namespace kelvaro::platform {
namespace {

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg reports errors by longjmp, so the whole compression runs here,
// in a function that holds nothing needing a destructor.
bool Compress(jpeg_compress_struct* info, JpegError* error, std::FILE* file, const uint8_t* rgb,
              int width, int height, size_t rowBytes, int quality) {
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
    auto row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info->next_scanline) * rowBytes);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

}  // namespace

bool WriteJpegFile(const std::string& path, const uint8_t* rgb, int width, int height,
                   size_t rowBytes, int quality) {
  if (!rgb || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION ||
      height > JPEG_MAX_DIMENSION || rowBytes < static_cast<size_t>(width) * 3) {
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  jpeg_create_compress(&info);
  bool written = Compress(&info, &error, file, rgb, width, height, rowBytes, quality);
  jpeg_destroy_compress(&info);
  written = std::fflush(file) == 0 && !std::ferror(file) && written;
  written = std::fclose(file) == 0 && written;
  if (!written) ::unlink(path.c_str());
  return written;
}

}  // namespace kelvaro::platform
