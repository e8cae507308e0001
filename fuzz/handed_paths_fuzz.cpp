// What a local program may send to the running window's socket: any bytes,
// read as the window reads a peer's message (never more than a whole one
// and a byte). A message taken whole has absolute paths without NUL bytes,
// tokens the window may pass to the desktop, and is exactly the message
// those make.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/instance_channel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro::platform;
  const std::string_view bytes(reinterpret_cast<const char*>(data),
                               std::min(size, 12 + kMaxHandedBytes + 1));
  const HandedPathsRead read = DecodeHandedPaths(bytes);
  if (read.state != HandedPathsRead::State::Complete) {
    if (!read.paths.empty() || read.activation != Activation{}) __builtin_trap();
    return 0;
  }
  if (read.paths.size() > kMaxHandedPaths) __builtin_trap();
  if (!IsActivationToken(read.activation.token) || !IsActivationToken(read.activation.startupId)) {
    __builtin_trap();
  }
  size_t total = read.activation.token.size() + read.activation.startupId.size() + 2;
  for (const std::string& path : read.paths) {
    if (!path.starts_with('/') || path.find('\0') != std::string::npos) __builtin_trap();
    total += path.size() + 1;
  }
  if (total > kMaxHandedBytes) __builtin_trap();
  if (EncodeHandedPaths(read.paths, read.activation) != bytes) __builtin_trap();
  return 0;
}
