// The INI reader over arbitrary bytes: configuration, profile and language
// files all come through it.
#include <cstdint>
#include <string_view>

#include "text/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro::text;
  const IniDocument doc =
      IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const IniSection& section : doc.sections()) {
    for (const IniEntry& entry : section.entries) {
      IniInteger(entry.value);
      if (entry.value.size() > IniDocument::kMaxLineBytes) __builtin_trap();
      if (doc.Find(section.name, entry.key) == nullptr) __builtin_trap();
    }
  }
  return 0;
}
