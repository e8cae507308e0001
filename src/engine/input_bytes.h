#pragma once
// The input picture as one read of its file. The marker check, the header
// and the decoder all work on these bytes, so what was checked is what is
// decoded, whatever happens to the file on disk meanwhile, and the file is
// opened once, without blocking (a FIFO swapped in under the name is
// refused, never waited on).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/bitmap.h"

namespace kelvaro::engine {

class InputBytes {
 public:
  // The regular file at path, up to kMaxJpegFileBytes; nullopt for a file
  // that cannot be opened, is no regular file, is empty or is larger.
  static std::optional<InputBytes> Read(const std::string& path);

  explicit InputBytes(std::string bytes) : bytes_(std::move(bytes)) {}

  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()};
  }

 private:
  std::string bytes_;
};

// Decodes the bytes as a JPEG picture with FreeImage's load flags; nullptr
// when FreeImage cannot.
Bitmap LoadJpeg(const InputBytes& input, int flags);

}  // namespace kelvaro::engine
