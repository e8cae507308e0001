#pragma once
// The running window's door for later starts: a Unix-domain socket beside
// the one-instance lock file. A start that finds the lock taken hands its
// paths through it and the window takes them. Both ends hear only processes
// of their own user, and the window's end never waits for a peer.
//
// A message: "KVP1", the number of paths and the number of bytes that
// follow (both 4 bytes, little-endian), then each path ended by a NUL byte.
// The window answers a message it took with one byte, kHandedPathsTaken.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/file_descriptor.h"

namespace kelvaro::platform {

// What one message carries at most: paths, and bytes of paths with their
// NUL bytes. A start with more sends several messages.
inline constexpr size_t kMaxHandedPaths = 4096;
inline constexpr size_t kMaxHandedBytes = 1024 * 1024;
// Peers the window keeps waiting for their message at once; one more
// pushes out the one that connected first.
inline constexpr size_t kMaxWaitingPeers = 8;
inline constexpr char kHandedPathsTaken = 'K';

// Where the socket is looked for, in order: beside InstanceLock::PathFor,
// then beside its fallback ("<title>.socket" instead of "<title>.lock").
std::vector<std::string> InstanceChannelPaths(std::string_view programTitle);

// The message of paths, which must be within the limits above; none of
// them empty or holding a NUL byte.
std::string EncodeHandedPaths(const std::vector<std::string>& paths);

struct HandedPathsRead {
  enum class State {
    Incomplete,  // what arrived so far is a good beginning
    Complete,    // one whole message, nothing after it
    Malformed,   // not a message, beyond the limits, or more than one
  };
  State state = State::Incomplete;
  std::vector<std::string> paths;  // when Complete
};

// Reads the bytes a peer has sent so far.
HandedPathsRead DecodeHandedPaths(std::string_view bytes);

class InstanceListener {
 public:
  // Binds the socket at the first of InstanceChannelPaths that takes it.
  // The caller holds the one-instance lock, so a socket file found there
  // was left by an instance that ended without removing it, and is
  // replaced; anything else at the path is left alone. Nothing when no
  // socket can be bound: the window then runs without its door.
  static std::unique_ptr<InstanceListener> Listen(std::string_view programTitle);

  // Closes the socket and removes its file, unless another instance has
  // replaced it by then.
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // Turns readable whenever a peer connects or sends: what a caller
  // watches to know when serve has work.
  int descriptor() const { return events_.get(); }
  const std::string& path() const { return path_; }

  // Does what is waiting, without blocking: accepts peers (closing those of
  // another user), reads what they sent, and for each whole message calls
  // take with its paths, then answers kHandedPathsTaken. A malformed
  // message, or a peer that hangs up before its message is whole, is
  // dropped without an answer. take may run an event loop of its own.
  void serve(const std::function<void(std::vector<std::string>)>& take);

 private:
  struct Peer {
    FileDescriptor socket;
    std::string received;
  };
  // A peer whose whole message has arrived, out of the waiting list.
  struct Taken {
    FileDescriptor peer;
    std::vector<std::string> paths;
  };
  InstanceListener() = default;
  void acceptPeers();
  void readPeer(int fd, std::vector<Taken>& complete);

  FileDescriptor events_;  // epoll: the socket and every waiting peer
  FileDescriptor socket_;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<Peer> peers_;  // oldest first
};

enum class Handover {
  Delivered,   // every message was taken
  NoListener,  // no instance of this user listens
  Unanswered,  // one connected but did not take them within the wait
};

// Hands paths (none: the window only raises itself) to the instance
// listening for programTitle, waiting at most `wait` in all.
Handover HandPathsToRunningInstance(std::string_view programTitle,
                                    const std::vector<std::string>& paths,
                                    std::chrono::milliseconds wait);

}  // namespace kelvaro::platform
