/*
 * Turns FileFilter entries into the two texts dialogs take: a "|"-joined name and pattern list,
 * and the toolkit's ";;"-joined form with the patterns in brackets.
 */
#include "desktop/file_filter.h"

#include <algorithm>

namespace kelvaro::desktop {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  // The size check comes first, so the start offset of compare never goes below zero.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string FilterText(std::span<const FileFilter> filters) {
  std::string text;
  for (const FileFilter& entry : filters) {
    if (!text.empty()) text += '|';
    text += entry.name + "|" + entry.patterns;
  }
  return text;
}

std::string ToolkitFilter(std::span<const FileFilter> filters, FilterNames names) {
  std::string text;
  for (const FileFilter& entry : filters) {
    if (!text.empty()) text += ";;";
    std::string patterns = entry.patterns;
    // Stored patterns are separated by ';' but the toolkit wants spaces: "*.jpg;*.jpeg" becomes
    // "(*.jpg *.jpeg)".
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    const std::string bracketed = "(" + patterns + ")";
    const bool given = names == FilterNames::WithPatterns && endsWith(entry.name, bracketed);
    text += given ? entry.name : entry.name + " " + bracketed;
  }
  return text;
}

}  // namespace kelvaro::desktop
