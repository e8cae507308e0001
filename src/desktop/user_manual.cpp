/*
 * Finds the user manual from the program's folder, trying the folder itself before the installed
 * documentation folder.
 */
#include "desktop/user_manual.h"

#include "platform/path_checks.h"

namespace kelvaro::desktop {

std::vector<std::string> UserManualCandidates(const std::string& programFolder) {
  return {programFolder + kUserManualFile,
          programFolder + "../share/doc/kelvaro/" + kUserManualFile};
}

std::string FindUserManual(const std::string& programFolder) {
  const std::vector<std::string> candidates = UserManualCandidates(programFolder);
  for (const std::string& path : candidates) {
    if (platform::IsRegularFile(path)) return path;
  }
  // Returning a path even when none exists lets the caller try to open it unchanged.
  return candidates.front();
}

}  // namespace kelvaro::desktop
