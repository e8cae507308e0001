#include "platform/folder_sync.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_descriptor.h"

namespace kelvaro::platform {

bool SyncFolderOf(const std::string& path) noexcept {
  const size_t slash = path.rfind('/');
  char folder[PATH_MAX] = ".";
  if (slash != std::string::npos) {
    // A folder longer than the system takes cannot be opened to be synced.
    if (slash + 1 >= sizeof folder) return true;
    std::memcpy(folder, path.data(), slash + 1);
    folder[slash + 1] = '\0';
  }
  const FileDescriptor handle(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!handle || ::fsync(handle.get()) == 0) return true;
  return errno != EIO && errno != ENOSPC && errno != EDQUOT;
}

}  // namespace kelvaro::platform
