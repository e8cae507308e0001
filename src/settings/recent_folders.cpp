/*
 * Reads and rebuilds the TAB-separated recent-folder list. recentOutputFolder steps over index
 * TABs to reach one field. pushRecentOutputFolder reads the old fields through it into a new
 * string and only then replaces the stored list.
 */
#include "settings/recent_folders.h"

#include "text/ascii.h"

namespace kelvaro {

std::string recentOutputFolder(const Settings& settings, size_t index) {
  std::string_view rest = settings.File.recentOutFolders;
  for (size_t i = 0; i < index; ++i) {
    const size_t tab = rest.find('\t');
    // With fewer than index TABs there is no such field; for example, index 2 of "a\tb" is empty.
    if (tab == std::string_view::npos) return {};
    rest.remove_prefix(tab + 1);
  }
  return std::string(text::TrimBlanks(rest.substr(0, rest.find('\t'))));
}

bool pushRecentOutputFolder(Settings& settings, std::string_view folder) {
  if (folder.empty() || folder.find_first_of("\t\r\n") != std::string_view::npos) return false;
  const int limit = settings.Advanced.outFoldersNumber;
  std::string list(folder);
  int kept = 1;
  // kept already counts the new folder. The loop therefore stops at limit entries and examines at
  // most the first limit old fields. A limit of 0 or less leaves folder alone in the list.
  for (int i = 0; i < limit && kept <= limit - 1; ++i) {
    const std::string entry = recentOutputFolder(settings, static_cast<size_t>(i));
    // Folder names differ by letter case: /photos/Case and /photos/case
    // are two entries.
    if (entry.empty() || entry == folder) continue;
    list += '\t';
    list += entry;
    ++kept;
  }
  settings.File.recentOutFolders = std::move(list);
  return true;
}

}  // namespace kelvaro
