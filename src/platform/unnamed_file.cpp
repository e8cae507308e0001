#include "platform/unnamed_file.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/c_handle.h"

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

namespace {

using Directory = CHandle<DIR, closedir>;

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether any process this one can see holds the file (device, inode) open.
bool openInSomeProcess(dev_t device, ino_t inode) {
  const Directory processes(::opendir("/proc"));
  if (!processes) return true;  // nothing can be told: keep the file
  while (const dirent* process = ::readdir(processes.get())) {
    if (!isDigits(process->d_name)) continue;
    const std::string fds = std::string("/proc/") + process->d_name + "/fd";
    const Directory descriptors(::opendir(fds.c_str()));
    if (!descriptors) continue;
    while (const dirent* fd = ::readdir(descriptors.get())) {
      if (!isDigits(fd->d_name)) continue;
      struct stat info {};
      if (::fstatat(::dirfd(descriptors.get()), fd->d_name, &info, 0) == 0 &&
          info.st_dev == device && info.st_ino == inode) {
        return true;
      }
    }
  }
  return false;
}

// Removes name from the folder when no process has it open.
bool removeWhenClosed(int folder, const char* name, const struct stat& seen) {
  const FileDescriptor file(
      ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info {};
  if (!file || ::fstat(file.get(), &info) != 0 || info.st_dev != seen.st_dev ||
      info.st_ino != seen.st_ino || !S_ISREG(info.st_mode)) {
    return false;
  }
  // The kernel grants a write lease only when no other descriptor has the
  // file open; while it is held, an open elsewhere would wait for it.
  if (::fcntl(file.get(), F_SETLEASE, F_WRLCK) == 0) {
    const bool removed = ::unlinkat(folder, name, 0) == 0;
    ::fcntl(file.get(), F_SETLEASE, F_UNLCK);
    return removed;
  }
  if (errno == EAGAIN || errno == EBUSY) return false;
  // No leases here (a network file system, leases switched off).
  if (openInSomeProcess(info.st_dev, info.st_ino)) return false;
  return ::unlinkat(folder, name, 0) == 0;
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::string& folder,
                              const std::function<bool(std::string_view)>& isTemporary,
                              int64_t maxAgeSeconds) {
  const Directory entries(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!entries) return 0;
  const int descriptor = ::dirfd(entries.get());
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  const uid_t me = ::geteuid();
  int removed = 0;
  while (const dirent* entry = ::readdir(entries.get())) {
    if (!isTemporary(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != me ||
        now - static_cast<int64_t>(info.st_mtime) <= maxAgeSeconds) {
      continue;
    }
    if (removeWhenClosed(descriptor, entry->d_name, info)) ++removed;
  }
  return removed;
}

}  // namespace kelvaro::platform
