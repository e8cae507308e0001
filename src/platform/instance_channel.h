#pragma once
// The running window's door for later starts: a Unix-domain socket beside
// the one-instance lock file. A start that finds the lock taken hands its
// paths through it; the window keeps them in a bounded waiting room until it
// can add them to its list. Both ends hear only processes of their own user,
// and the window's end never waits for a peer.
//
// A message: "KVP2", the number of paths and the number of bytes that
// follow (both 4 bytes, little-endian); then the start's activation token
// and its startup id, each ended by a NUL byte (either may be empty); then
// each path, absolute, ended by a NUL byte. The window answers a message
// with one byte: kHandedPathsTaken once the paths wait in it, or
// kHandedPathsRefused when its waiting room has no space for them.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/file_descriptor.h"

namespace kelvaro::platform {

// What one message carries at most: paths, and bytes after the header. A
// start with more sends several messages.
inline constexpr size_t kMaxHandedPaths = 4096;
inline constexpr size_t kMaxHandedBytes = 1024 * 1024;
// The bytes of an activation token or a startup id.
inline constexpr size_t kMaxActivationBytes = 512;
// What the window keeps waiting until it can add it (during a run, while a
// box is open): paths, and their bytes with one for each path's end.
inline constexpr size_t kMaxWaitingPaths = 16 * kMaxHandedPaths;
inline constexpr size_t kMaxWaitingBytes = 16 * kMaxHandedBytes;
// Peers the window reads from at once; later ones wait in the system's
// queue of the socket until one of them is done.
inline constexpr size_t kMaxWaitingPeers = 64;
// How long a peer may send nothing before the window lets it go.
inline constexpr std::chrono::milliseconds kPeerPatience{5000};
inline constexpr char kHandedPathsTaken = 'K';
inline constexpr char kHandedPathsRefused = 'R';

// What a desktop that prevents focus stealing needs from a launch before it
// lets the program's window come to the front: the launcher's token.
struct Activation {
  std::string token;      // XDG_ACTIVATION_TOKEN, for Wayland
  std::string startupId;  // DESKTOP_STARTUP_ID, for X11 (startup notification)
  bool operator==(const Activation&) const = default;
};

// Whether text can be a token: printable ASCII without spaces, quotes and
// backslashes, at most kMaxActivationBytes.
bool IsActivationToken(std::string_view text);

// The tokens this process was launched with; a variable that holds no
// token is left out (it is no path of the user's, and the window comes to
// the front without it where the desktop lets it).
Activation LaunchActivation();

// Where the socket is looked for, in order: "<title>.socket" in each of
// InstanceFolders (platform/instance_lock.h).
std::vector<std::string> InstanceChannelPaths(std::string_view programTitle);

// The message of paths and activation, which must be within the limits
// above: paths absolute, none holding a NUL byte, tokens that
// IsActivationToken takes.
std::string EncodeHandedPaths(const std::vector<std::string>& paths,
                              const Activation& activation = {});

struct HandedPathsRead {
  enum class State {
    Incomplete,  // what arrived so far is a good beginning
    Complete,    // one whole message, nothing after it
    Malformed,   // not a message, beyond the limits, or more than one
  };
  State state = State::Incomplete;
  // When Complete:
  std::vector<std::string> paths;
  Activation activation;
};

// Reads the bytes a peer has sent so far. A path that is empty, relative
// or holds a NUL byte makes the message Malformed.
HandedPathsRead DecodeHandedPaths(std::string_view bytes);

class InstanceListener {
 public:
  // Binds the socket at the first of InstanceChannelPaths that takes it.
  // The caller holds the one-instance lock, so a socket file of this user
  // found there was left by an instance that ended without removing it, and
  // is replaced; anything else at the path is left alone. Nothing when no
  // socket can be bound: the window then runs without its door.
  static std::unique_ptr<InstanceListener> Listen(std::string_view programTitle);

  // Closes the socket and removes its file, unless another instance has
  // replaced it by then. Peers still waiting see the connection end without
  // an answer.
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

  // Turns readable whenever serve has work: a peer connects or sends, or a
  // silent one has waited too long.
  int descriptor() const { return events_.get(); }
  const std::string& path() const { return path_; }

  // Does what is waiting, without blocking: accepts peers (closing those of
  // another user), reads what they sent, and answers each whole message.
  // Its paths join the waiting room, after those that came before, when
  // they fit in it; else the message is refused. A malformed message, or a
  // peer that hangs up or stays silent before its message is whole, is let
  // go without an answer. The activation of each message taken, in order:
  // every message asks the window to come to the front.
  std::vector<Activation> serve();

  // The paths waiting, in the order they came; the room is empty after.
  std::vector<std::string> takeWaiting();
  // Paths taken that could not be used yet wait again, before those that
  // came since.
  void giveBack(std::vector<std::string> paths);
  size_t waitingPaths() const { return waiting_.size(); }

 private:
  using Clock = std::chrono::steady_clock;
  struct Peer {
    FileDescriptor socket;
    std::string received;
    Clock::time_point heard;  // connected, or last sent something
  };
  // A peer whose whole message has arrived, out of the waiting list.
  struct Whole {
    FileDescriptor peer;
    HandedPathsRead message;
  };
  InstanceListener() = default;
  void acceptPeers();
  void readPeer(int fd, std::vector<Whole>& complete);
  // Lets go of peers silent for kPeerPatience, sets the timer for the next
  // one, and listens for new peers when there is room for them.
  void tendPeers();
  bool answer(Whole& whole);

  FileDescriptor events_;  // epoll: the socket, the timer and every peer
  FileDescriptor socket_;
  FileDescriptor timer_;   // fires when the first silent peer is due
  bool accepting_ = false;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<Peer> peers_;
  std::vector<std::string> waiting_;
  size_t waitingBytes_ = 0;
};

enum class Handover {
  Delivered,   // every message was taken
  NoListener,  // no instance of this user listens
  Dropped,     // one ended the connection without an answer (it is ending)
  Unanswered,  // one connected but did not answer in time
  Refused,     // the window takes no more paths now
};

struct HandoverResult {
  Handover outcome = Handover::Delivered;
  // The paths taken, from the front of the list: the messages before the
  // one that failed.
  size_t handed = 0;
};

// Hands paths (none: the window only comes to the front) and the launch's
// activation to the instance listening for programTitle, giving up at
// deadline. One attempt: the caller decides whether to try again.
HandoverResult HandPathsToRunningInstance(std::string_view programTitle,
                                          const std::vector<std::string>& paths,
                                          const Activation& activation,
                                          std::chrono::steady_clock::time_point deadline);

}  // namespace kelvaro::platform
