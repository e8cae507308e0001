#pragma once
// A file made in a folder without a name (O_TMPFILE): nothing of it shows in
// the folder, and a process killed while writing it leaves nothing behind.
// It gets a name only once it is complete.
#include <optional>
#include <string>
#include <utility>

#include "platform/file_descriptor.h"

namespace kelvaro::platform {

class UnnamedFile {
 public:
  // An unnamed file open for writing in folder; nullopt where the folder's
  // file system has no unnamed files, or where it could not be named later
  // (no /proc), and when the folder cannot take a new file.
  static std::optional<UnnamedFile> Create(const std::string& folder);

  // Closing the file (when the object goes) discards it unless it was
  // named.
  int fd() const { return file_.get(); }

  // Gives the file the name path, in the folder it was made in; false when
  // something already stands under that name (errno EEXIST) or the link
  // fails.
  bool giveName(const std::string& path) const;

 private:
  explicit UnnamedFile(FileDescriptor file) : file_(std::move(file)) {}
  FileDescriptor file_;
};

}  // namespace kelvaro::platform
