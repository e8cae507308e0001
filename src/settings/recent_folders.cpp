#include "settings/recent_folders.h"

#include <zlib.h>

#include "text/ascii.h"
#include "text/unicode.h"

namespace kelvaro {

namespace {

// Two entries are the same folder when the checksums of their upper-case
// texts agree, so letter case does not count.
uLong folderChecksum(std::string_view folder) {
  const std::string upper = text::ToUpper(folder);
  return crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(upper.data()),
                 upper.size());
}

}  // namespace

std::string recentOutputFolder(const Settings& settings, size_t index) {
  std::string_view rest = settings.File.recentOutFolders;
  for (size_t i = 0; i < index; ++i) {
    const size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) return {};
    rest.remove_prefix(tab + 1);
  }
  return std::string(text::TrimBlanks(rest.substr(0, rest.find('\t'))));
}

bool pushRecentOutputFolder(Settings& settings, std::string_view folder) {
  if (folder.empty() || folder.find_first_of("\t\r\n") != std::string_view::npos) return false;
  const uLong key = folderChecksum(folder);
  const int limit = settings.Advanced.outFoldersNumber;
  std::string list(folder);
  int kept = 1;
  for (int i = 0; i < limit && kept <= limit - 1; ++i) {
    const std::string entry = recentOutputFolder(settings, static_cast<size_t>(i));
    if (entry.empty() || folderChecksum(entry) == key) continue;
    list += '\t';
    list += entry;
    ++kept;
  }
  settings.File.recentOutFolders = std::move(list);
  return true;
}

}  // namespace kelvaro
