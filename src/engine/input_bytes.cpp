#include "engine/input_bytes.h"

#include <memory>

#include "engine/jpeg_guard.h"
#include "platform/file_bytes.h"

namespace kelvaro::engine {

namespace {

struct MemoryClose {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

}  // namespace

std::optional<InputBytes> InputBytes::Read(const std::string& path) {
  std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(path, kMaxJpegFileBytes);
  if (!bytes) return std::nullopt;
  return InputBytes(std::move(*bytes));
}

Bitmap LoadJpeg(const InputBytes& input, int flags) {
  const std::span<const uint8_t> bytes = input.bytes();
  if (bytes.empty() || bytes.size() > kMaxJpegFileBytes) return nullptr;
  // A memory stream opened on a buffer is only ever read from.
  const std::unique_ptr<FIMEMORY, MemoryClose> memory(FreeImage_OpenMemory(
      const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
  if (!memory) return nullptr;
  return Bitmap(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), flags));
}

}  // namespace kelvaro::engine
