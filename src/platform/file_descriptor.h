#pragma once
// The one owner of a file descriptor, and the reads and writes built on it.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro::platform {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

  // Closes now. False when close(2) reports an error, which for a file just
  // written can be the first word of a failed write; true when nothing was
  // open.
  bool close();

 private:
  int fd_ = -1;
};

// Opens path for reading when it names a regular file. Non-blocking, so a
// FIFO or a device named instead cannot stall the caller before it is turned
// away; a regular file reads the same either way.
FileDescriptor OpenRegularFile(const std::string& path);

// Up to size bytes from the file's current offset; fewer at the end of the
// file or when a read fails.
size_t ReadUpTo(const FileDescriptor& file, void* into, size_t size);

// Every byte, retrying interrupted and partial writes. False when a write
// fails or writes nothing.
bool WriteAll(const FileDescriptor& file, std::string_view bytes);
bool WriteAll(int fd, std::string_view bytes);

// A new file at path, never one that stands there already (nor a link
// planted under the name), for writeInto to fill; removed again when
// writeInto, or closing the file, fails.
bool WriteNewFile(const std::string& path, const std::function<bool(int fd)>& writeInto);

// What ReadWholeFile takes besides a regular file.
enum class FileKind {
  RegularOnly,
  // Also a pipe, FIFO, terminal or device (a profile given as
  // "--profile=<(...)" or /dev/stdin), read to its end; never a folder.
  StreamsToo,
};

// The whole contents of a regular file of at most maxBytes. Nothing when the
// path does not open as a regular file (or a stream, when kind allows one),
// is larger than maxBytes (also when it grows past the bound while it is
// read) or a read fails. The open never waits: a FIFO without a writer reads
// as empty.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes,
                                         FileKind kind = FileKind::RegularOnly);

}  // namespace kelvaro::platform
