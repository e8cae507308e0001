// A file's first bytes named for the debug output: any content, any length,
// including none.
#include <cstdint>
#include <string>

#include "engine/formats.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::scratch().write("input", data, size);
  const std::string label = kelvaro::engine::DetectFileSignature(path);
  // Every outcome is a label from the table or the one error text.
  if (label.empty()) __builtin_trap();
  return 0;
}
