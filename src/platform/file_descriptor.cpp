#include "platform/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro::platform {

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { close(); }

bool FileDescriptor::close() {
  if (fd_ < 0) return true;
  return ::close(std::exchange(fd_, -1)) == 0;
}

FileDescriptor OpenRegularFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (file && (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))) file.close();
  return file;
}

size_t ReadUpTo(const FileDescriptor& file, void* into, size_t size) {
  auto* bytes = static_cast<unsigned char*>(into);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(file.get(), bytes + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

bool WriteAll(const FileDescriptor& file, std::string_view bytes) {
  return WriteAll(file.get(), bytes);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteNewFile(const std::string& path, const std::function<bool(int fd)>& writeInto) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file) return false;
  bool ok = writeInto(file.get());
  // close(2) can be the first to report a failed write.
  if (!file.close()) ok = false;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes,
                                         FileKind kind) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info {};
  if (!file || ::fstat(file.get(), &info) != 0) return std::nullopt;
  if (S_ISREG(info.st_mode)) {
    if (static_cast<uint64_t>(info.st_size) > maxBytes) return std::nullopt;
  } else {
    // A stream is read to its end, waiting for its data as a reader does;
    // only the open did not wait. It has no size to check beforehand.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (kind != FileKind::StreamsToo || S_ISDIR(info.st_mode) || flags == -1 ||
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) == -1) {
      return std::nullopt;
    }
    info.st_size = 0;
  }
  // Sized by fstat, then read to the end of the file: it may have shrunk or
  // grown since, and the bound holds all the same.
  constexpr size_t kGrowthStep = 64u << 10;
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (done > maxBytes) return std::nullopt;
      bytes.resize(std::min(done + kGrowthStep, maxBytes + 1));
    }
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done > maxBytes) return std::nullopt;
  bytes.resize(done);
  return bytes;
}

}  // namespace kelvaro::platform
