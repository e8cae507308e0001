#pragma once
// The type list of an open-file dialog, and its text for the toolkit.
#include <span>
#include <string>

namespace kelvaro::desktop {

// One entry of the type list.
struct FileFilter {
  std::string name;      // shown
  std::string patterns;  // "*.jpg;*.jpeg"
  bool operator==(const FileFilter&) const = default;
};

// How the type list shows its entries.
enum class FilterNames {
  WithPatterns,  // "JPEG File (*.jpg *.jpeg)"
  AsWritten,     // the names alone, as they are written
};

// The entries as one text: name|patterns|name|patterns.
std::string FilterText(std::span<const FileFilter> filters);

// The entries as the toolkit's file dialog takes them:
// "name (*.a *.b);;name (*.c)". With the patterns shown, a name that already
// ends with its patterns in brackets is not given them twice; with the names
// as written, every entry gets its patterns, which the dialog then hides.
std::string ToolkitFilter(std::span<const FileFilter> filters, FilterNames names);

}  // namespace kelvaro::desktop
