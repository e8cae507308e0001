#include "platform/instance_lock.h"

#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelvaro::platform {

std::string InstanceLock::PathFor(std::string_view programTitle) {
  // A relative runtime folder would depend on the current directory, so two
  // instances started from different places would not see each other.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return FallbackPathFor(programTitle);
  std::string folder = runtime;
  if (folder.back() != '/') folder += '/';
  return folder + std::string(programTitle) + ".lock";
}

std::string InstanceLock::FallbackPathFor(std::string_view programTitle) {
  return "/tmp/" + std::string(programTitle) + ".lock";
}

std::optional<InstanceLock> InstanceLock::Acquire(std::string_view programTitle) {
  // Close-on-exec: a program started from here (a browser, a file viewer)
  // must not keep the lock alive after this process has ended.
  const auto openLockFile = [](const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  };
  int fd = openLockFile(PathFor(programTitle));
  if (fd < 0) fd = openLockFile(FallbackPathFor(programTitle));
  if (fd < 0) return InstanceLock(-1);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return InstanceLock(fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() { release(); }

void InstanceLock::release() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace kelvaro::platform
