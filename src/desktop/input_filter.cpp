/*
 * Builds the input dialog's filter list in three parts: one entry covering every accepted
 * extension, one entry per registry description grouping its extensions, and a catch-all last.
 * Each description is found by a linear scan of the registry.
 */
#include "desktop/input_filter.h"

#include <algorithm>

namespace kelvaro::desktop {

namespace {

std::string descriptionOf(const std::string& extension,
                          const engine::InputExtensionRegistryList& registry) {
  for (const engine::InputExtensionRecord& row : registry) {
    if (row.extension == extension) return row.description;
  }
  // An extension missing from the registry gets an empty description, so all such extensions share
  // one entry with an empty name.
  return {};
}

}  // namespace

std::vector<FileFilter> InputFileFilter(text::StringTable& strings,
                                        const std::vector<std::string>& extensions,
                                        const engine::InputExtensionRegistryList& registry) {
  std::vector<FileFilter> filter;
  FileFilter all{strings.LocalizedString("Dialog", "All Supported Files"), ""};
  for (const std::string& extension : extensions) {
    // Separators go only between patterns: {"jpg", "jpeg"} gives "*.jpg;*.jpeg", and no extensions
    // leaves the patterns empty.
    if (!all.patterns.empty()) all.patterns += ';';
    all.patterns += "*." + extension;
  }
  filter.push_back(std::move(all));

  std::vector<FileFilter> byDescription;
  for (const std::string& extension : extensions) {
    const std::string description = descriptionOf(extension, registry);
    auto entry = std::find_if(byDescription.begin(), byDescription.end(),
                              [&](const FileFilter& e) { return e.name == description; });
    if (entry == byDescription.end()) {
      byDescription.push_back({description, "*." + extension});
    } else {
      // A later extension goes in front: "jpg" then "jpeg" under one description give
      // "*.jpeg;*.jpg".
      entry->patterns = "*." + extension + ";" + entry->patterns;
    }
  }
  filter.insert(filter.end(), byDescription.begin(), byDescription.end());

  // This name carries "(*.*)" itself, unlike the other entries.
  filter.push_back({strings.LocalizedString("Dialog", "All Files") + " (*.*)", "*.*"});
  return filter;
}

}  // namespace kelvaro::desktop
