// Loaded with LD_PRELOAD into a converter run: the write(2) that would carry
// the PSD being written (a temporary "kelvaro….psd", or a file without a
// name yet, which /proc shows as "#inode (deleted)") past the byte
// KELVARO_STOP_AT_BYTE writes up to that byte, and the process is killed
// there, as a crash or a kill -9 in the middle of the write would leave it.
// Everything else is written as usual.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

bool isTemporaryPsd(int fd) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  if (n <= 0) return false;
  const std::string_view path(target, static_cast<size_t>(n));
  const std::string_view name = path.substr(path.rfind('/') + 1);
  return (name.starts_with("kelvaro") && name.ends_with(".psd")) ||
         (name.starts_with("#") && name.ends_with(" (deleted)"));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  static const auto next = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  static const long long stopAt = [] {
    const char* value = std::getenv("KELVARO_STOP_AT_BYTE");
    return value ? std::atoll(value) : -1;
  }();
  if (stopAt >= 0 && isTemporaryPsd(fd)) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at + static_cast<long long>(size) > stopAt) {
      if (stopAt > at) next(fd, data, static_cast<size_t>(stopAt - at));
      raise(SIGKILL);
    }
  }
  return next(fd, data, size);
}
