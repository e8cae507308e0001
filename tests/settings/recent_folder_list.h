#pragma once
// Settings holding a recent output folder list and how many of its entries
// count, for the tests of the list and of the window list that shows it.
#include <cstdint>
#include <string>
#include <utility>

#include "settings/settings.h"

namespace kelvaro::testing {

inline Settings WithRecentFolders(std::string list, int8_t limit) {
  Settings s;
  s.File.recentOutFolders = std::move(list);
  s.Advanced.outFoldersNumber = limit;
  return s;
}

}  // namespace kelvaro::testing
