#pragma once
// A file made in a folder without a name (O_TMPFILE): nothing of it shows in
// the folder, and a process killed while writing it leaves nothing behind.
// It gets a name only once it is complete.
#include <optional>
#include <string>

namespace kelvaro::platform {

class UnnamedFile {
 public:
  // An unnamed file open for writing in folder; nullopt where the folder's
  // file system has no unnamed files, or where it could not be named later
  // (no /proc), and when the folder cannot take a new file.
  static std::optional<UnnamedFile> Create(const std::string& folder);

  UnnamedFile(UnnamedFile&& other) noexcept;
  UnnamedFile& operator=(UnnamedFile&& other) noexcept;
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;
  // Closes the file; one never named is gone with it.
  ~UnnamedFile();

  int fd() const { return fd_; }

  // Gives the file the name path, in the folder it was made in; false when
  // something already stands under that name or the link fails.
  bool Name(const std::string& path) const;

 private:
  explicit UnnamedFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace kelvaro::platform
