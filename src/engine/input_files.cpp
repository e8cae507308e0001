/*
 * Builds the list of accepted input extensions once, in a function-local static, from the format
 * list and the extension registry.
 */
#include "engine/input_files.h"

#include "engine/formats.h"

namespace kelvaro::engine {

const std::vector<std::string>& AcceptedExtensions() {
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> list;
    // Formats form the outer loop, so the order is by format first and then by registry order
    // within each format.
    for (const std::string& format : InputFormatList()) {
      for (const InputExtensionRecord& row : InputExtensionRegistry()) {
        if (row.format == format) list.push_back(row.extension);
      }
    }
    return list;
  }();
  return extensions;
}

}  // namespace kelvaro::engine
