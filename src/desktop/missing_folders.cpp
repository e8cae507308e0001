/*
 * Builds the one warning text for missing folders. A single folder fills the singular message.
 * Several are joined one a line with "\r\n", up to kMaxNamedMissingFolders of them, and a
 * localized count line follows for the rest.
 */
#include "desktop/missing_folders.h"

#include <algorithm>

#include "text/placeholders.h"

namespace kelvaro::desktop {

std::string MissingFoldersText(text::StringTable& strings,
                               const std::vector<std::string>& folders) {
  if (folders.size() == 1) {
    return text::FillPlaceholders(strings.LocalizedString("Msg", "Invalid input folder"),
                                  folders.front());
  }
  std::string named;
  // With 13 folders, shown is 10 and the count line gets "3".
  const size_t shown = std::min(folders.size(), kMaxNamedMissingFolders);
  for (size_t k = 0; k < shown; ++k) {
    if (k > 0) named += "\r\n";
    named += folders[k];
  }
  if (shown < folders.size()) {
    named += "\r\n" + text::FillPlaceholders(strings.LocalizedString("Msg", "More input folders"),
                                             std::to_string(folders.size() - shown));
  }
  return text::FillPlaceholders(strings.LocalizedString("Msg", "Invalid input folders"), named);
}

}  // namespace kelvaro::desktop
