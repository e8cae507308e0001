#include "desktop/user_manual.h"

#include <sys/stat.h>

namespace kelvaro::desktop {

std::vector<std::string> UserManualCandidates(const std::string& programFolder) {
  return {programFolder + kUserManualFile,
          programFolder + "../share/doc/kelvaro/" + kUserManualFile};
}

std::string FindUserManual(const std::string& programFolder) {
  const std::vector<std::string> candidates = UserManualCandidates(programFolder);
  for (const std::string& path : candidates) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return path;
  }
  return candidates.front();
}

}  // namespace kelvaro::desktop
