/*
 * Reads the input file once into memory and hands that same buffer to FreeImage, so the checks
 * made on the bytes and the decoding both see identical data.
 */
#include "engine/input_bytes.h"

#include <FreeImage.h>

#include "engine/jpeg_guard.h"
#include "platform/c_handle.h"
#include "platform/file_descriptor.h"

namespace kelvaro::engine {

namespace {

using Memory = platform::CHandle<FIMEMORY, FreeImage_CloseMemory>;

}  // namespace

std::optional<InputBytes> InputBytes::Read(const std::string& path) {
  std::optional<std::string> bytes = platform::ReadWholeFile(path, kMaxJpegFileBytes);
  // An empty file is refused here, so Read never yields empty bytes.
  if (!bytes || bytes->empty()) return std::nullopt;
  return InputBytes(std::move(*bytes));
}

Bitmap LoadJpeg(const InputBytes& input, int flags) {
  const std::span<const uint8_t> bytes = input.bytes();
  // The bound is checked again because InputBytes can be built from any string; it also keeps the
  // DWORD cast from truncating.
  if (bytes.empty() || bytes.size() > kMaxJpegFileBytes) return nullptr;
  // A memory stream opened on a buffer is only ever read from.
  const Memory memory(FreeImage_OpenMemory(
      const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
  if (!memory) return nullptr;
  return Bitmap(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), flags));
}

}  // namespace kelvaro::engine
