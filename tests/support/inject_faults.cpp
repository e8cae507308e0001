// Loaded with LD_PRELOAD into a converter run to inject one fault into the
// PSD's way to its name, or one failing allocation anywhere. The PSD being
// written is a file without a name yet (which /proc shows as
// "#inode (deleted)") or a temporary "kelvaro….psd"; every other file is
// written as usual. The fault, by environment variable:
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
//                                 temporary PSD is renamed to its output name;
//   KELVARO_FAIL_FOLDER_SYNC=E    syncing a folder fails with error number E;
//   KELVARO_FAIL_ALLOCATION=N:B   the Nth allocation of at least B bytes
//                                 (malloc, calloc, realloc, the aligned ones,
//                                 and operator new, which takes malloc's
//                                 memory) fails once, as on a machine out of
//                                 memory: counting only the blocks of a
//                                 picture's size walks the chain of a
//                                 conversion one block at a time;
//   KELVARO_COUNT_FROM=NAME       those allocations are counted only from
//                                 the moment the process first opens a file
//                                 whose path ends with NAME (the photo whose
//                                 conversion is walked), so that the
//                                 program's start is left out
//                                 (neither in a sanitizer's build).
//
// KELVARO_FAULT_REPORT=PATH: a fault that fired writes one line there
// ("allocation N of S bytes failed"), so that a test can tell a run the fault
// reached from one that ended before it.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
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
  // getenv allocates nothing, so the allocation functions may ask too.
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

bool isFolder(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

extern "C" int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  static const long long failWith = number("KELVARO_FAIL_FSYNC");
  static const long long failFolderWith = number("KELVARO_FAIL_FOLDER_SYNC");
  if (failWith > 0 && isPsdBeingWritten(fd)) {
    errno = static_cast<int>(failWith);
    return -1;
  }
  if (failFolderWith > 0 && isFolder(fd)) {
    errno = static_cast<int>(failFolderWith);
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

// --- Allocations --------------------------------------------------------
//
// Not in a sanitizer's build, whose runtime owns the allocator: its malloc
// is called before the runtime is set up, where instrumented code cannot
// run yet.
#if !defined(__SANITIZE_ADDRESS__)
//
// The real functions are looked up on first use. dlsym may allocate while
// it looks, which comes back here: those few blocks are served from a
// small arena of this library's own and never given back.
namespace {

alignas(64) char arena[16384];
std::atomic<size_t> arenaUsed{0};
// Read inside malloc: the initial-exec model never allocates to find it.
__attribute__((tls_model("initial-exec"))) thread_local bool lookingUp = false;

bool inArena(const void* block) {
  const char* at = static_cast<const char*>(block);
  return at >= arena && at < arena + sizeof arena;
}

void* fromArena(size_t size, size_t alignment = 16) {
  size_t start = arenaUsed.load();
  size_t aligned = 0;
  do {
    aligned = (start + alignment - 1) & ~(alignment - 1);
    if (aligned + size > sizeof arena) return nullptr;
  } while (!arenaUsed.compare_exchange_weak(start, aligned + size));
  return arena + aligned;
}

template <typename Function>
Function real(const char* name) {
  lookingUp = true;
  const auto function = next<Function>(name);
  lookingUp = false;
  return function;
}

// Set once the file that starts the count was opened. (Constant
// initialised: allocations come before this library's constructors run.)
std::atomic<bool> counting{false};

void startCountingAt(const char* path) {
  static const char* const from = std::getenv("KELVARO_COUNT_FROM");
  if (from && path && !counting.load() && std::string_view(path).ends_with(from)) {
    counting.store(true);
  }
}

// Whether this allocation is the one to fail; each allocation of at least
// the chosen size is counted once, from the first.
bool failThis(size_t size) {
  static const long long failAt = number("KELVARO_FAIL_ALLOCATION", 0);
  static const size_t atLeast = [] {
    const char* value = std::getenv("KELVARO_FAIL_ALLOCATION");
    const char* colon = value ? std::strchr(value, ':') : nullptr;
    return colon ? static_cast<size_t>(std::atoll(colon + 1)) : size_t{1};
  }();
  static const bool fromTheStart = std::getenv("KELVARO_COUNT_FROM") == nullptr;
  static std::atomic<long long> counted{0};
  if (failAt <= 0 || size < atLeast || !(fromTheStart || counting.load())) return false;
  const long long count = ++counted;
  if (count != failAt) return false;
  if (const char* report = std::getenv("KELVARO_FAULT_REPORT")) {
    char line[96];
    const int length = std::snprintf(line, sizeof line, "allocation %lld of %zu bytes failed\n",
                                     count, size);
    const int fd = open(report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      [[maybe_unused]] const ssize_t written = write(fd, line, static_cast<size_t>(length));
      close(fd);
    }
  }
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" void* malloc(size_t size) {
  if (lookingUp) return fromArena(size);
  static const auto next = real<void* (*)(size_t)>("malloc");
  return failThis(size) ? nullptr : next(size);
}

extern "C" void* calloc(size_t count, size_t size) {
  if (lookingUp) return fromArena(count * size);  // the arena is zeroed
  static const auto next = real<void* (*)(size_t, size_t)>("calloc");
  return failThis(count * size) ? nullptr : next(count, size);
}

extern "C" void* realloc(void* block, size_t size) {
  if (lookingUp) return fromArena(size);
  static const auto next = real<void* (*)(void*, size_t)>("realloc");
  if (inArena(block)) {
    void* moved = malloc(size);
    if (moved) std::memcpy(moved, block, std::min<size_t>(size, arena + sizeof arena -
                                                                     static_cast<char*>(block)));
    return moved;
  }
  return failThis(size) ? nullptr : next(block, size);
}

extern "C" void free(void* block) {
  if (inArena(block)) return;
  static const auto next = real<void (*)(void*)>("free");
  next(block);
}

extern "C" int posix_memalign(void** block, size_t alignment, size_t size) {
  static const auto next = real<int (*)(void**, size_t, size_t)>("posix_memalign");
  return failThis(size) ? ENOMEM : next(block, alignment, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  static const auto next = real<void* (*)(size_t, size_t)>("aligned_alloc");
  return failThis(size) ? nullptr : next(alignment, size);
}

extern "C" void* memalign(size_t alignment, size_t size) {
  static const auto next = real<void* (*)(size_t, size_t)>("memalign");
  return failThis(size) ? nullptr : next(alignment, size);
}

// Whether open was given a mode, which only a file it may create takes.
bool takesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

extern "C" int open(const char* path, int flags, ...) {
  static const auto next = real<int (*)(const char*, int, ...)>("open");
  startCountingAt(path);
  va_list more;
  va_start(more, flags);
  const mode_t mode = takesMode(flags) ? va_arg(more, mode_t) : 0;
  va_end(more);
  return next(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  static const auto next = real<int (*)(const char*, int, ...)>("open64");
  startCountingAt(path);
  va_list more;
  va_start(more, flags);
  const mode_t mode = takesMode(flags) ? va_arg(more, mode_t) : 0;
  va_end(more);
  return next(path, flags, mode);
}

#endif  // !defined(__SANITIZE_ADDRESS__)
