#include "platform/unnamed_file.h"

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace kelvaro::platform {

namespace {

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

std::optional<UnnamedFile> UnnamedFile::Create(const std::string& folder) {
  // Linking by descriptor (AT_EMPTY_PATH) needs a capability ordinary users
  // lack; the descriptor's entry under /proc links for everyone.
  if (::access("/proc/self/fd", X_OK) != 0) return std::nullopt;
  FileDescriptor file(::open(folder.empty() ? "." : folder.c_str(),
                             O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!file) return std::nullopt;
  return UnnamedFile(std::move(file));
}

bool UnnamedFile::giveName(const std::string& path) const {
  if (!file_) return false;
  return ::linkat(AT_FDCWD, descriptorPath(file_.get()).c_str(), AT_FDCWD, path.c_str(),
                  AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace kelvaro::platform
