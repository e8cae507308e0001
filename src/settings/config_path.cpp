/*
 * Builds the configuration paths and creates their folders when asked. The vendor folder takes the
 * program title's first word, and the short name's folder sits inside it. UserConfigLocation
 * passes the platform's folder to ConfigLocationIn. CreateConfigFolders makes location.folder, and
 * with it the vendor folder above it.
 */
#include "settings/config_path.h"

#include <cerrno>

#include <sys/stat.h>

#include "platform/path_checks.h"
#include "platform/paths.h"

namespace kelvaro {

namespace {

// Like "mkdir -p": every missing folder along the path, mode 0700.
bool makeFolders(const std::string& folder) {
  // The search starts at index 1 so that a leading '/' never yields an empty prefix. Each later
  // slash ends one prefix: "/a/b/" tries "/a" and then "/a/b". A path ending in '/' therefore
  // makes its last folder too.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return platform::IsFolder(folder);
}

}  // namespace

ConfigLocation ConfigLocationIn(std::string_view appDataFolder, std::string_view programTitle,
                                std::string_view shortName) {
  if (appDataFolder.empty()) return {};
  std::string base(appDataFolder);
  // The empty case returned above, so back() has a character to read.
  if (base.back() != '/') base += '/';
  ConfigLocation location;
  // For a one-word title, find gives npos and substr keeps the whole title.
  location.vendorFolder = base + std::string(programTitle.substr(0, programTitle.find(' '))) + '/';
  location.folder = location.vendorFolder + std::string(shortName) + '/';
  location.file = location.folder + "config.ini";
  return location;
}

ConfigLocation UserConfigLocation(std::string_view programTitle, std::string_view shortName) {
  return ConfigLocationIn(platform::ApplicationDataFolder(), programTitle, shortName);
}

bool CreateConfigFolders(const ConfigLocation& location) {
  return !location.folder.empty() && makeFolders(location.folder);
}

}  // namespace kelvaro
