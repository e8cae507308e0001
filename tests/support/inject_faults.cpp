// Loaded with LD_PRELOAD into a converter run to inject one fault into the
// PSD's way to its name. The PSD being written is a file without a name yet
// (which /proc shows as "#inode (deleted)") or a temporary "kelvaro….psd";
// every other file is written as usual. The fault, by environment variable:
//
//   KELVARO_STOP_AT_BYTE=N        the write that would carry the PSD past
//                                 byte N writes up to that byte, and the
//                                 process is killed there (a crash or a
//                                 kill -9 in the middle of the write);
//   KELVARO_FAIL_WRITE_AT=N:E     that write writes up to byte N, then fails
//                                 with error number E (28: a full disk);
//   KELVARO_FAIL_FSYNC=E          syncing the PSD fails with error number E;
//   KELVARO_KILL_AFTER_LINK=1     the process is killed as soon as the
//                                 finished PSD has been given a name;
//   KELVARO_KILL_BEFORE_RENAME=1  the process is killed just before a
//                                 temporary PSD is renamed to its output name.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isPsdName(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  return name.ends_with(".psd");
}

bool isTemporaryName(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  return name.starts_with("kelvaro") && name.ends_with(".psd");
}

bool isPsdBeingWritten(int fd) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  if (n <= 0) return false;
  const std::string_view path(target, static_cast<size_t>(n));
  const std::string_view name = path.substr(path.rfind('/') + 1);
  return isTemporaryName(path) || (name.starts_with("#") && name.ends_with(" (deleted)"));
}

long long number(const char* variable, long long otherwise = -1) {
  const char* value = std::getenv(variable);
  return value && *value ? std::atoll(value) : otherwise;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  static const long long stopAt = number("KELVARO_STOP_AT_BYTE");
  static const long long failAt = number("KELVARO_FAIL_WRITE_AT");
  static const int failWith = [] {
    const char* value = std::getenv("KELVARO_FAIL_WRITE_AT");
    const char* colon = value ? std::strchr(value, ':') : nullptr;
    return colon ? std::atoi(colon + 1) : ENOSPC;
  }();
  const long long limit = stopAt >= 0 ? stopAt : failAt;
  if (limit >= 0 && isPsdBeingWritten(fd)) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at + static_cast<long long>(size) > limit) {
      if (limit > at) real(fd, data, static_cast<size_t>(limit - at));
      if (stopAt >= 0) raise(SIGKILL);
      errno = failWith;
      return -1;
    }
  }
  return real(fd, data, size);
}

extern "C" int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  static const long long failWith = number("KELVARO_FAIL_FSYNC");
  if (failWith > 0 && isPsdBeingWritten(fd)) {
    errno = static_cast<int>(failWith);
    return -1;
  }
  return real(fd);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
  const int result = real(fromFolder, from, toFolder, to, flags);
  if (result == 0 && number("KELVARO_KILL_AFTER_LINK") > 0 && isPsdName(to)) raise(SIGKILL);
  return result;
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  if (number("KELVARO_KILL_BEFORE_RENAME") > 0 && isTemporaryName(from)) raise(SIGKILL);
  return real(from, to);
}
