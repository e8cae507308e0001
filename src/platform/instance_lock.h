#pragma once
// One running instance at a time: an exclusive lock on a file named after
// the program title, held until the object goes (or the process ends).
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_descriptor.h"

namespace kelvaro::platform {

class InstanceLock {
 public:
  // Nothing when another process holds the lock or the lock file cannot be
  // opened; the caller then ends without a word.
  static std::optional<InstanceLock> Acquire(std::string_view programTitle);

  // "$XDG_RUNTIME_DIR/<title>.lock", or in /tmp when that is not set or not
  // an absolute path.
  static std::string PathFor(std::string_view programTitle);

  // Gives the lock up before the process ends (the window front end does).
  void release();

 private:
  explicit InstanceLock(FileDescriptor file) : file_(std::move(file)) {}
  FileDescriptor file_;
};

}  // namespace kelvaro::platform
