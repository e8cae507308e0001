#pragma once
// A file made in a folder without a name (O_TMPFILE): nothing of it shows in
// the folder, and a process killed while writing it leaves nothing behind.
// It gets a name only once it is complete.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// What a killed run may leave in a folder where its finished file could not
// take its name directly: a complete file under a temporary name. Removes
// the regular files of folder whose name isTemporary accepts, that belong to
// this user, were last changed more than maxAgeSeconds ago and that no
// process has open (a write lease is taken first, which the kernel grants
// only to the one holder of a file; where leases are not offered, the open
// files of the processes in /proc are looked at). Links, folders and
// everything else stay. The number of files removed.
int RemoveStaleTemporaryFiles(const std::string& folder,
                              const std::function<bool(std::string_view)>& isTemporary,
                              int64_t maxAgeSeconds);

}  // namespace kelvaro::platform
