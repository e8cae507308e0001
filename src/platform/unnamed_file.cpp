#include "platform/unnamed_file.h"

#include <string>
#include <utility>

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
  const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                        O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  return UnnamedFile(fd);
}

UnnamedFile::UnnamedFile(UnnamedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UnnamedFile& UnnamedFile::operator=(UnnamedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UnnamedFile::~UnnamedFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool UnnamedFile::Name(const std::string& path) const {
  if (fd_ < 0) return false;
  return ::linkat(AT_FDCWD, descriptorPath(fd_).c_str(), AT_FDCWD, path.c_str(),
                  AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace kelvaro::platform
