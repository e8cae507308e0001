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
  // Nothing when another process holds the lock; the caller then refuses a
  // console run, or hands a window start's paths to the running window
  // (platform/instance_channel.h). The lock file is taken at PathFor, or in
  // /tmp when that cannot be opened (a runtime folder that is missing or not
  // writable).
  // When no lock file can be opened at all, the lock holds nothing and the
  // run goes on: a broken runtime folder must not stop every run.
  static std::optional<InstanceLock> Acquire(std::string_view programTitle);

  // "$XDG_RUNTIME_DIR/<title>.lock", or in /tmp when that is not set or not
  // an absolute path.
  static std::string PathFor(std::string_view programTitle);
  static std::string FallbackPathFor(std::string_view programTitle);

  // Gives the lock up before the process ends (the window front end does).
  void release();

 private:
  explicit InstanceLock(FileDescriptor file) : file_(std::move(file)) {}
  FileDescriptor file_;
};

}  // namespace kelvaro::platform
