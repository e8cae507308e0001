#include "engine/input_files.h"

#include <algorithm>

#include "engine/formats.h"
#include "engine/naming.h"
#include "platform/path_checks.h"
#include "text/ascii.h"

namespace kelvaro::engine {

namespace {

// The text after the last "." of the file name; empty without one.
std::string extensionOf(const std::string& path) {
  const std::size_t nameStart = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return {};
  return path.substr(dot + 1);
}

}  // namespace

const std::vector<std::string>& AcceptedExtensions() {
  static const std::vector<std::string> extensions = [] {
    std::vector<std::string> list;
    for (const std::string& format : InputFormatList()) {
      for (const InputExtensionRecord& row : InputExtensionRegistry()) {
        if (row.format == format) list.push_back(row.extension);
      }
    }
    return list;
  }();
  return extensions;
}

bool addInputFile(const std::string& path, const Job& job, InputFileList& inputFiles) {
  // Extensions are ASCII in the registry, so an ASCII fold is the whole of
  // the case-insensitive comparison.
  const std::string extension = text::AsciiLower(extensionOf(path));
  const auto& extensions = AcceptedExtensions();
  if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) return false;
  if (!platform::IsNonEmptyRegularFile(path)) return false;

  inputFiles.clear();
  inputFiles[path] = InputFileEntry{1, Subfolder(path, job.inputBaseFolder)};
  return true;
}

}  // namespace kelvaro::engine
