#include "platform/temporary_record.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/c_handle.h"
#include "platform/file_descriptor.h"
#include "platform/paths.h"

namespace kelvaro::platform {

namespace {

using Directory = CHandle<DIR, closedir>;

// Where the records are; empty when the user has no state folder.
std::string recordFolder() {
  const std::string state = StateFolder();
  return state.empty() ? std::string() : state + "Vistrane/kelvaro/named-temporaries/";
}

// Makes every missing folder of path (which ends with "/"), each readable
// by its owner alone, as the state folder should be.
bool makeFolders(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    if (::mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The folder with every link and "." or ".." step resolved, ending with "/".
std::optional<std::string> realFolder(const std::string& folder) {
  const CHandle<char, std::free> real(::realpath(folder.empty() ? "." : folder.c_str(), nullptr));
  if (!real) return std::nullopt;
  std::string path(real.get());
  if (path.back() != '/') path += '/';
  return path;
}

std::string recordName(dev_t device, ino_t inode) {
  return std::to_string(device) + "-" + std::to_string(inode);
}

// When the file was made, where the file system keeps it ("seconds.nanoseconds"),
// else empty. A file made later under the same name gets another time, also
// where it gets the same inode, which file systems hand out again at once.
std::string birthTime(const struct statx& info) {
  if ((info.stx_mask & STATX_BTIME) == 0) return {};
  return std::to_string(info.stx_btime.tv_sec) + "." + std::to_string(info.stx_btime.tv_nsec);
}

// The device and inode a record's name stands for.
bool parseRecordName(std::string_view name, dev_t& device, ino_t& inode) {
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return false;
  const auto number = [](std::string_view digits, unsigned long long& value) {
    value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9' || value > (ULLONG_MAX - 9) / 10) return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
  };
  unsigned long long deviceNumber = 0;
  unsigned long long inodeNumber = 0;
  if (!number(name.substr(0, dash), deviceNumber) || !number(name.substr(dash + 1), inodeNumber)) {
    return false;
  }
  device = static_cast<dev_t>(deviceNumber);
  inode = static_cast<ino_t>(inodeNumber);
  return true;
}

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
bool removeWhenClosed(int folder, const char* name, dev_t device, ino_t inode) {
  const FileDescriptor file(
      ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat info {};
  if (!file || ::fstat(file.get(), &info) != 0 || info.st_dev != device ||
      info.st_ino != inode || !S_ISREG(info.st_mode)) {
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

RecordedTemporary::RecordedTemporary(const std::string& path, int fd) : path_(path) {
  struct statx info {};
  if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) != 0 ||
      (info.stx_mask & STATX_INO) == 0) {
    return;
  }
  const dev_t device = makedev(info.stx_dev_major, info.stx_dev_minor);
  const size_t slash = path.rfind('/');
  const std::optional<std::string> folder =
      realFolder(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
  const std::string records = recordFolder();
  if (!folder || records.empty()) return;
  const std::string record = records + recordName(device, info.stx_ino);
  const auto create = [&record] {
    return FileDescriptor(
        ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  };
  FileDescriptor file = create();
  if (!file && errno == ENOENT && makeFolders(records)) file = create();
  if (!file) return;
  // The file's absolute path, then its birth time where there is one.
  const std::string content = *folder + path.substr(slash + 1) + "\n" + birthTime(info);
  if (!WriteAll(file, content) || !file.close()) {
    ::unlink(record.c_str());
    return;
  }
  record_ = record;
  device_ = device;
  inode_ = info.stx_ino;
}

RecordedTemporary::~RecordedTemporary() {
  if (record_.empty()) return;
  struct stat info {};
  const bool gone = ::lstat(path_.c_str(), &info) == 0
                        ? info.st_dev != device_ || info.st_ino != inode_
                        : errno == ENOENT;
  if (gone) ::unlink(record_.c_str());
}

int RemoveRecordedLeftovers(const std::string& folder,
                            const std::function<bool(std::string_view)>& isTemporary,
                            int64_t maxAgeSeconds) {
  const std::string records = recordFolder();
  if (records.empty()) return 0;
  const Directory entries(::opendir(records.c_str()));
  const std::optional<std::string> real = realFolder(folder);
  if (!entries || !real) return 0;
  const FileDescriptor here(::open(real->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!here) return 0;
  const int recordsAt = ::dirfd(entries.get());
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  const uid_t me = ::geteuid();
  int removed = 0;
  while (const dirent* entry = ::readdir(entries.get())) {
    dev_t device = 0;
    ino_t inode = 0;
    if (!parseRecordName(entry->d_name, device, inode)) continue;
    const std::optional<std::string> content = ReadWholeFile(records + entry->d_name, 2 * PATH_MAX);
    const size_t newline = content ? content->find('\n') : std::string::npos;
    if (newline == std::string::npos) continue;
    const std::string_view path = std::string_view(*content).substr(0, newline);
    const std::string_view born = std::string_view(*content).substr(newline + 1);
    if (!path.starts_with(*real)) continue;
    const std::string name(path.substr(real->size()));
    if (name.find('/') != std::string::npos) continue;  // a file of a folder below
    const auto drop = [&] { ::unlinkat(recordsAt, entry->d_name, 0); };
    struct statx info {};
    if (!isTemporary(name)) {
      drop();
    } else if (::statx(here.get(), name.c_str(), AT_SYMLINK_NOFOLLOW,
                       STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
      if (errno == ENOENT) drop();
    } else if (makedev(info.stx_dev_major, info.stx_dev_minor) != device ||
               info.stx_ino != inode || birthTime(info) != born || !S_ISREG(info.stx_mode) ||
               info.stx_uid != me) {
      drop();  // the name now holds a file that is not the one recorded
    } else if (now - static_cast<int64_t>(info.stx_mtime.tv_sec) > maxAgeSeconds &&
               removeWhenClosed(here.get(), name.c_str(), device, inode)) {
      ++removed;
      drop();
    }
  }
  return removed;
}

}  // namespace kelvaro::platform
