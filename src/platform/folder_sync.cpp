#include "platform/folder_sync.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_descriptor.h"

namespace kelvaro::platform {

bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!handle || ::fsync(handle.get()) == 0) return true;
  return errno != EIO && errno != ENOSPC && errno != EDQUOT;
}

}  // namespace kelvaro::platform
