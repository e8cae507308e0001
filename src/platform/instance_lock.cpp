#include "platform/instance_lock.h"

#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>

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
    return FileDescriptor(
        open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
  };
  FileDescriptor file = openLockFile(PathFor(programTitle));
  if (!file) file = openLockFile(FallbackPathFor(programTitle));
  if (!file) return InstanceLock(FileDescriptor());
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
  return InstanceLock(std::move(file));
}

void InstanceLock::release() { file_.close(); }

}  // namespace kelvaro::platform
