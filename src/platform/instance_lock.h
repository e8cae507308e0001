#pragma once
// One running instance at a time: an exclusive lock on a file named after
// the program title, held until the object goes (or the process ends). The
// lock file and the window's socket beside it (platform/instance_channel.h)
// live in a folder of the user's own, so that no other user can hold the
// lock, plant a socket or stop the user's runs.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_descriptor.h"

namespace kelvaro::platform {

// The folders that may hold the lock and the socket, each with a trailing
// "/", the one wanted most first: $XDG_RUNTIME_DIR when it is an absolute
// path to a private folder (below), then "/tmp/kelvaro-<uid>/", made when
// missing. None when neither will do.
std::vector<std::string> InstanceFolders();

// The folder name below parent, made (0700) when missing: its path with a
// trailing "/" when it is a private folder, a folder (not a link) of this
// user that nobody else may write in, as ssh-agent and tmux want theirs;
// empty when something else stands there (another user's folder, one open
// to the writes of others, a file, a link).
std::string PrivateFolder(const std::string& parent, const std::string& name);

class InstanceLock {
 public:
  // Nothing when another process holds the lock; the caller then refuses a
  // console run, or hands a window start's paths to the running window
  // (platform/instance_channel.h). The lock file is taken in the first of
  // InstanceFolders where it opens as a regular file of this user. When it
  // opens nowhere (no folder will do, or each file there is someone
  // else's), the lock holds nothing and the run goes on: a broken runtime
  // folder, or another user, must not stop every run.
  static std::optional<InstanceLock> Acquire(std::string_view programTitle);

  // Gives the lock up before the process ends (the window front end does).
  void release();

 private:
  explicit InstanceLock(FileDescriptor file) : file_(std::move(file)) {}
  FileDescriptor file_;
};

}  // namespace kelvaro::platform
