// The INI reader over arbitrary bytes: configuration, profile and language
// files all come through it.
#include <cstdint>
#include <string_view>

#include "text/ini.h"
#include "text/integer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro::text;
  const IniDocument doc =
      IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const IniSection& section : doc.sections()) {
    // A repeated section is read as it is listed, but looked up only in
    // its first instance, as the settings readers do.
    const bool first = doc.findSection(section.name) == &section;
    for (const IniEntry& entry : section.entries) {
      ReadInteger(entry.value, IntegerForm::Decimal);
      if (entry.value.size() > IniDocument::kMaxLineBytes) __builtin_trap();
      if (first && doc.find(section.name, entry.key) == nullptr) __builtin_trap();
    }
  }
  return 0;
}
