#include "desktop/input_filter.h"

#include <algorithm>

namespace kelvaro::desktop {

namespace {

std::string descriptionOf(const std::string& extension,
                          const engine::InputExtensionRegistryList& registry) {
  for (const engine::InputExtensionRecord& row : registry) {
    if (row.extension == extension) return row.description;
  }
  return {};
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<FilterEntry> InputFileFilter(text::StringTable& strings,
                                         const std::vector<std::string>& extensions,
                                         const engine::InputExtensionRegistryList& registry) {
  std::vector<FilterEntry> filter;
  FilterEntry all{strings.LocalizedString("Dialog", "All Supported Files"), ""};
  for (const std::string& extension : extensions) {
    if (!all.pattern.empty()) all.pattern += ';';
    all.pattern += "*." + extension;
  }
  filter.push_back(std::move(all));

  std::vector<FilterEntry> byDescription;
  for (const std::string& extension : extensions) {
    const std::string description = descriptionOf(extension, registry);
    auto entry = std::find_if(byDescription.begin(), byDescription.end(),
                              [&](const FilterEntry& e) { return e.name == description; });
    if (entry == byDescription.end()) {
      byDescription.push_back({description, "*." + extension});
    } else {
      entry->pattern = "*." + extension + ";" + entry->pattern;
    }
  }
  filter.insert(filter.end(), byDescription.begin(), byDescription.end());

  filter.push_back({strings.LocalizedString("Dialog", "All Files") + " (*.*)", "*.*"});
  return filter;
}

std::string FilterText(const std::vector<FilterEntry>& filter) {
  std::string text;
  for (const FilterEntry& entry : filter) {
    if (!text.empty()) text += '|';
    text += entry.name + "|" + entry.pattern;
  }
  return text;
}

std::string ToolkitFilter(const std::vector<FilterEntry>& filter) {
  std::string text;
  for (const FilterEntry& entry : filter) {
    if (!text.empty()) text += ";;";
    std::string patterns = entry.pattern;
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    const std::string bracketed = "(" + patterns + ")";
    text += endsWith(entry.name, bracketed) ? entry.name : entry.name + " " + bracketed;
  }
  return text;
}

}  // namespace kelvaro::desktop
