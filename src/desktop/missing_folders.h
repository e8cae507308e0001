#pragma once
// The one warning for the folders of an addition that do not exist,
// however many there are.
#include <cstddef>
#include <string>
#include <vector>

#include "text/string_table.h"

namespace kelvaro::desktop {

// Folders the warning names; it counts the rest.
inline constexpr size_t kMaxNamedMissingFolders = 10;

// "Invalid input folder" for one folder; "Invalid input folders" for
// several, one a line, the first kMaxNamedMissingFolders of them followed
// by "More input folders" with the count of the others.
std::string MissingFoldersText(text::StringTable& strings,
                               const std::vector<std::string>& folders);

}  // namespace kelvaro::desktop
