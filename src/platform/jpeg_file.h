#pragma once
// Writing a JPEG file with libjpeg.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvaro::platform {

// Writes width x height pixels of 8-bit RGB, top row first, rowBytes apart,
// at quality 0 to 100. On any failure the partial file is removed and false
// returned.
bool WriteJpegFile(const std::string& path, const uint8_t* rgb, int width, int height,
                   size_t rowBytes, int quality);

}  // namespace kelvaro::platform
