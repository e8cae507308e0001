#pragma once
// The rules of the output folder list, apart from the widget that shows it.
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace kelvaro::desktop {

struct FolderListContent {
  std::vector<std::string> items;
  int selected = -1;  // -1: nothing selected
};

// What the list shows after a refill: entries 0 to
// Advanced.outFoldersNumber - 1 that are not empty, with the one equal to
// currentFolder selected, else the first. Nothing when the recent list is
// empty: the list then keeps the items it has.
std::optional<FolderListContent> OutputFolderListContent(const Settings& settings,
                                                         const std::string& currentFolder);

// Everything up to and including the last "/"; empty without one.
std::string FolderPart(const std::string& path);

// A folder as the program stores it: with a trailing "/".
std::string WithTrailingSlash(std::string folder);

}  // namespace kelvaro::desktop
