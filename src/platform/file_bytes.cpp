/*
 * Reads a whole regular file through a single descriptor that Descriptor closes on every return.
 * The size check and the reads both go through that descriptor, so they concern the same file. The
 * read loop retries interrupted reads and stops early when the file ends before its stated size.
 */
#include "platform/file_bytes.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaro::platform {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t maxBytes) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  struct stat info {};
  // fstat on the open descriptor checks the very file that will be read, not whatever the path
  // names later.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<uint64_t>(info.st_size) > maxBytes) {
    return std::nullopt;
  }
  // Read, not mapped: a file cut short by another process while it is being
  // read must not turn into a bus error.
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    // The end of the file came before the size fstat gave, so the file shrank. What was read so
    // far is kept.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // A file that was emptied before any byte was read gives nothing.
  if (done == 0) return std::nullopt;
  bytes.resize(done);
  return bytes;
}

}  // namespace kelvaro::platform
