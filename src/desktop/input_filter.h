#pragma once
// The filter list of the input file dialog, built from the accepted
// extensions and their descriptions.
#include <string>
#include <vector>

#include "engine/formats.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

struct FilterEntry {
  std::string name;
  std::string pattern;  // "*.jpg;*.jpeg"
  bool operator==(const FilterEntry&) const = default;
};

// "All Supported Files" with every accepted extension in list order; one
// entry per description, each further extension of it put in front of those
// already collected; "All Files (*.*)" last.
std::vector<FilterEntry> InputFileFilter(text::StringTable& strings,
                                         const std::vector<std::string>& extensions,
                                         const engine::InputExtensionRegistryList& registry);

// The entries as one text: name|pattern|name|pattern.
std::string FilterText(const std::vector<FilterEntry>& filter);

// The entries as the toolkit's file dialog takes them:
// "name (*.a *.b);;name (*.c)". A name that already ends with its pattern in
// brackets is not given it twice.
std::string ToolkitFilter(const std::vector<FilterEntry>& filter);

}  // namespace kelvaro::desktop
