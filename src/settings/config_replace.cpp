#include "settings/config_replace.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_descriptor.h"
#include "platform/folder_sync.h"

namespace kelvaro {

namespace {

// The folder part of a path, with its trailing "/"; "" for a bare name.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path with every symbolic link at its end replaced by what it names.
// Nothing for a loop of links or an unreadable one.
std::optional<std::string> followLinks(std::string path) {
  constexpr int kMaxLinks = 40;  // as the kernel's own limit
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof target) return std::nullopt;
    std::string next(target, static_cast<size_t>(n));
    path = next.front() == '/' ? next : folderOf(path) + next;
  }
  return std::nullopt;
}

// A new, exclusively created file beside the target; 0666 lets the umask
// decide a new file's permissions as it would for any other program.
platform::FileDescriptor createTemporary(const std::string& target, std::string& tempPath) {
  static std::atomic<unsigned> serial{0};
  const std::string folder = folderOf(target);
  const std::string name = target.substr(folder.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "." + name + "." + std::to_string(getpid()) + "-" +
               std::to_string(serial++) + ".tmp";
    platform::FileDescriptor file(
        open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file || errno != EEXIST) return file;
  }
  return {};
}

// Only root may give a file away; for anyone else the owner already matches
// or cannot be kept, which is no reason to lose the new settings.
void keepOwner(const platform::FileDescriptor& file, const struct stat& old) {
  [[maybe_unused]] const int kept = fchown(file.get(), old.st_uid, old.st_gid);
}

// After the rename the new contents are in place; syncing the folder only
// makes the rename itself durable, so its failure changes nothing.
void syncFolder(const std::string& target) {
  [[maybe_unused]] const bool synced = platform::SyncFolderOf(target);
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes, int* failure) {
  int ignored = 0;
  int& error = failure ? *failure : ignored;
  error = 0;
  const auto fail = [&error](int number) {
    error = number != 0 ? number : EIO;
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  const std::optional<std::string> target = followLinks(path);
  if (!target) return fail(ELOOP);

  struct stat old {};
  const bool exists = stat(target->c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return fail(errno);
  if (exists && !S_ISREG(old.st_mode)) return fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  if (exists && faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);

  std::string tempPath;
  platform::FileDescriptor file = createTemporary(*target, tempPath);
  if (!file) return fail(errno);
  int step = 0;  // the error of the first step that failed
  const auto check = [&step](bool done) {
    if (!done && step == 0) step = errno != 0 ? errno : EIO;
    return done;
  };
  bool ok = true;
  if (exists) {
    keepOwner(file, old);
    ok = check(fchmod(file.get(), old.st_mode & 07777) == 0);
  }
  errno = 0;
  ok = ok && check(platform::WriteAll(file, bytes));
  ok = ok && check(fsync(file.get()) == 0);
  ok = check(file.close()) && ok;
  ok = ok && check(rename(tempPath.c_str(), target->c_str()) == 0);
  if (!ok) {
    unlink(tempPath.c_str());
    return fail(step);
  }
  syncFolder(*target);
  return true;
}

}  // namespace kelvaro
