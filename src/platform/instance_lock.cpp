#include "platform/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro::platform {

namespace {

bool isPrivateFolder(const struct stat& found) {
  return S_ISDIR(found.st_mode) && found.st_uid == geteuid() &&
         (found.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string PrivateFolder(const std::string& parent, const std::string& name) {
  const std::string path = parent + name;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // The folder sits in a shared one: only its owner can rename or remove it
  // there, so once it is found to be the user's it stays so.
  struct stat found {};
  if (lstat(path.c_str(), &found) != 0 || !isPrivateFolder(found)) return {};
  return path + "/";
}

std::vector<std::string> InstanceFolders() {
  std::vector<std::string> folders;
  // A relative runtime folder would depend on the current directory, so two
  // instances started from different places would not see each other.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat found {};
  if (runtime && runtime[0] == '/' && stat(runtime, &found) == 0 && isPrivateFolder(found)) {
    folders.emplace_back(runtime);
    if (folders.back().back() != '/') folders.back() += '/';
  }
  std::string own = PrivateFolder("/tmp/", "kelvaro-" + std::to_string(geteuid()));
  if (!own.empty() && (folders.empty() || own != folders.front())) {
    folders.push_back(std::move(own));
  }
  return folders;
}

std::optional<InstanceLock> InstanceLock::Acquire(std::string_view programTitle) {
  for (const std::string& folder : InstanceFolders()) {
    // Close-on-exec: a program started from here (a browser, a file viewer)
    // must not keep the lock alive after this process has ended.
    FileDescriptor file(open((folder + std::string(programTitle) + ".lock").c_str(),
                             O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
    struct stat found {};
    if (!file || fstat(file.get(), &found) != 0 || !S_ISREG(found.st_mode) ||
        found.st_uid != geteuid()) {
      continue;
    }
    if (flock(file.get(), LOCK_EX | LOCK_NB) == 0) return InstanceLock(std::move(file));
    if (errno == EWOULDBLOCK) return std::nullopt;
  }
  return InstanceLock(FileDescriptor());
}

void InstanceLock::release() { file_.close(); }

}  // namespace kelvaro::platform
