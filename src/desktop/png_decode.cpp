#include "desktop/png_decode.h"

#include <png.h>

#include <bit>

namespace kelvaro::desktop {

namespace {

// libpng's simplified reader keeps its state behind the control member.
class PngImage {
 public:
  PngImage() {
    image_.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  png_image* get() { return &image_; }

 private:
  png_image image_{};
};

}  // namespace

std::optional<Picture> DecodePng(std::string_view bytes, int maxSide) {
  PngImage png;
  png_image* image = png.get();
  if (!png_image_begin_read_from_memory(image, bytes.data(), bytes.size())) return std::nullopt;
  // The header alone tells the size: refuse before any pixel is decoded.
  if (image->width == 0 || image->height == 0 || image->width > static_cast<png_uint_32>(maxSide) ||
      image->height > static_cast<png_uint_32>(maxSide)) {
    return std::nullopt;
  }
  // One 32-bit word per pixel, 0xAARRGGBB, in the byte order of this machine;
  // the 8-bit formats of the simplified reader are straight alpha.
  image->format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  Picture picture;
  picture.width = static_cast<int>(image->width);
  picture.height = static_cast<int>(image->height);
  picture.argb.resize(static_cast<std::size_t>(picture.width) * picture.height);
  if (!png_image_finish_read(image, nullptr, picture.argb.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

}  // namespace kelvaro::desktop
