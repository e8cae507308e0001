/*
 * Builds the output folder list's items and selection from the stored recent folders. Also offers
 * two string helpers for folder paths that end in "/".
 */
#include "desktop/output_folders.h"

#include "settings/recent_folders.h"

namespace kelvaro::desktop {

std::optional<FolderListContent> OutputFolderListContent(const Settings& settings,
                                                         const std::string& currentFolder) {
  if (settings.File.recentOutFolders.empty()) return std::nullopt;
  FolderListContent content;
  // Only the first outFoldersNumber recent entries are read. Empty ones are skipped, so selected
  // indexes the kept items rather than the recent positions.
  for (int i = 0; i < settings.Advanced.outFoldersNumber; ++i) {
    std::string entry = recentOutputFolder(settings, static_cast<size_t>(i));
    if (entry.empty()) continue;
    // With duplicates of currentFolder, the first one kept is selected.
    if (content.selected < 0 && entry == currentFolder) {
      content.selected = static_cast<int>(content.items.size());
    }
    content.items.push_back(std::move(entry));
  }
  if (content.selected < 0 && !content.items.empty()) content.selected = 0;
  return content;
}

std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithTrailingSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace kelvaro::desktop
