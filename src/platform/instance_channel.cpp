#include "platform/instance_channel.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/instance_lock.h"

namespace kelvaro::platform {

namespace {

constexpr std::string_view kMagic = "KVP1";
constexpr size_t kHeaderBytes = 12;  // magic, count, size
// What one serve reads from one peer, and how many peers it accepts: a
// flood is spread over several turns of the caller's loop.
constexpr size_t kReadChunk = 64 * 1024;
constexpr int kAcceptsPerServe = 16;
constexpr int kEventsPerServe = 16;

void putWord(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xff);
}

uint32_t wordAt(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

std::string replaceExtension(const std::string& lockPath) {
  return lockPath.substr(0, lockPath.size() - std::string_view(".lock").size()) + ".socket";
}

// The address of path; nothing when the path does not fit in one.
std::optional<sockaddr_un> addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Whether the process at the other end of a connected socket runs as this
// process's user.
bool sameUser(int socket) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         size == sizeof(peer) && peer.uid == geteuid();
}

}  // namespace

std::vector<std::string> InstanceChannelPaths(std::string_view programTitle) {
  std::vector<std::string> paths{replaceExtension(InstanceLock::PathFor(programTitle))};
  std::string fallback = replaceExtension(InstanceLock::FallbackPathFor(programTitle));
  if (fallback != paths.front()) paths.push_back(std::move(fallback));
  return paths;
}

std::string EncodeHandedPaths(const std::vector<std::string>& paths) {
  std::string payload;
  for (const std::string& path : paths) {
    payload += path;
    payload += '\0';
  }
  std::string message(kMagic);
  putWord(message, static_cast<uint32_t>(paths.size()));
  putWord(message, static_cast<uint32_t>(payload.size()));
  return message + payload;
}

HandedPathsRead DecodeHandedPaths(std::string_view bytes) {
  using State = HandedPathsRead::State;
  HandedPathsRead read;
  const size_t magicSeen = std::min(bytes.size(), kMagic.size());
  if (bytes.substr(0, magicSeen) != kMagic.substr(0, magicSeen)) {
    read.state = State::Malformed;
    return read;
  }
  if (bytes.size() < kHeaderBytes) return read;
  const uint32_t count = wordAt(bytes, 4);
  const uint32_t size = wordAt(bytes, 8);
  // Each path takes at least two bytes: one of its own and its NUL.
  if (count > kMaxHandedPaths || size > kMaxHandedBytes || size < 2 * size_t{count} ||
      (count == 0) != (size == 0)) {
    read.state = State::Malformed;
    return read;
  }
  if (bytes.size() < kHeaderBytes + size) return read;
  read.state = State::Malformed;
  if (bytes.size() > kHeaderBytes + size) return read;

  std::string_view payload = bytes.substr(kHeaderBytes);
  std::vector<std::string> paths;
  while (!payload.empty()) {
    const size_t end = payload.find('\0');
    if (end == 0 || end == std::string_view::npos || paths.size() == count) return read;
    paths.emplace_back(payload.substr(0, end));
    payload.remove_prefix(end + 1);
  }
  if (paths.size() != count) return read;
  read.state = State::Complete;
  read.paths = std::move(paths);
  return read;
}

std::unique_ptr<InstanceListener> InstanceListener::Listen(std::string_view programTitle) {
  for (const std::string& path : InstanceChannelPaths(programTitle)) {
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address) continue;
    struct stat found {};
    if (lstat(path.c_str(), &found) == 0) {
      if (!S_ISSOCK(found.st_mode) || unlink(path.c_str()) != 0) continue;
    }
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket ||
        bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
      continue;
    }
    // Only the user may connect; the peer check stands behind it.
    struct stat bound {};
    if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &bound) != 0 ||
        listen(socket.get(), SOMAXCONN) != 0) {
      unlink(path.c_str());
      continue;
    }
    std::unique_ptr<InstanceListener> listener(new InstanceListener);
    listener->path_ = path;
    listener->device_ = bound.st_dev;
    listener->inode_ = bound.st_ino;
    listener->socket_ = std::move(socket);
    listener->events_ = FileDescriptor(epoll_create1(EPOLL_CLOEXEC));
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener->socket_.get();
    if (!listener->events_ ||
        epoll_ctl(listener->events_.get(), EPOLL_CTL_ADD, listener->socket_.get(), &event) != 0) {
      return nullptr;  // the destructor removes the socket file
    }
    return listener;
  }
  return nullptr;
}

InstanceListener::~InstanceListener() {
  socket_.close();
  // A later instance may have replaced the file already (this one has let
  // the lock go): its socket stays.
  struct stat found {};
  if (!path_.empty() && lstat(path_.c_str(), &found) == 0 && found.st_dev == device_ &&
      found.st_ino == inode_) {
    unlink(path_.c_str());
  }
}

void InstanceListener::acceptPeers() {
  for (int accepted = 0; accepted < kAcceptsPerServe; ++accepted) {
    FileDescriptor peer(accept4(socket_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!peer) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // EAGAIN: nobody else waits; anything else: next turn
    }
    if (!sameUser(peer.get())) continue;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = peer.get();
    if (epoll_ctl(events_.get(), EPOLL_CTL_ADD, peer.get(), &event) != 0) continue;
    // Closing the descriptor takes it out of the epoll set as well.
    if (peers_.size() == kMaxWaitingPeers) peers_.erase(peers_.begin());
    peers_.push_back(Peer{std::move(peer), {}});
  }
}

void InstanceListener::readPeer(int fd, std::vector<Taken>& complete) {
  const auto found = std::find_if(peers_.begin(), peers_.end(),
                                  [fd](const Peer& p) { return p.socket.get() == fd; });
  if (found == peers_.end()) return;
  // Never more than a whole message and one byte: the byte too many shows.
  const size_t room = kHeaderBytes + kMaxHandedBytes + 1 - found->received.size();
  std::string chunk(std::min(room, kReadChunk), '\0');
  const ssize_t got = recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (got > 0) found->received.append(chunk.data(), static_cast<size_t>(got));
  const HandedPathsRead read = DecodeHandedPaths(found->received);
  if (read.state == HandedPathsRead::State::Complete) {
    // Out of the epoll set at once: a peer that hangs up while its paths are
    // being taken must not wake every later wait.
    epoll_ctl(events_.get(), EPOLL_CTL_DEL, fd, nullptr);
    complete.push_back(Taken{std::move(found->socket), read.paths});
    peers_.erase(found);
  } else if (got <= 0 || read.state == HandedPathsRead::State::Malformed) {
    peers_.erase(found);  // hung up early, failed, or sent what is no message
  }
}

void InstanceListener::serve(const std::function<void(std::vector<std::string>)>& take) {
  std::array<epoll_event, kEventsPerServe> events{};
  const int ready = epoll_wait(events_.get(), events.data(), kEventsPerServe, 0);
  std::vector<Taken> complete;
  for (int k = 0; k < ready; ++k) {
    if (events[k].data.fd == socket_.get()) {
      acceptPeers();
    } else {
      readPeer(events[k].data.fd, complete);
    }
  }
  // The peers are out of the waiting list and the epoll set before take
  // runs, so a serve from an event loop inside take (a warning box) finds
  // everything in order; each peer hears at once that its paths arrived,
  // before take, which may wait for the user.
  for (Taken& message : complete) {
    send(message.peer.get(), &kHandedPathsTaken, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    message.peer.close();
    take(std::move(message.paths));
  }
}

namespace {

using Clock = std::chrono::steady_clock;

// Sets both of a socket's timeouts to what is left until deadline; false
// when nothing is left.
bool limitTo(int socket, Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  const timeval limit{static_cast<time_t>(left / 1000000),
                      static_cast<suseconds_t>(left % 1000000)};
  return setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit)) == 0 &&
         setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit)) == 0;
}

// A connection to the first listener of this user; none when there is none.
FileDescriptor connectToListener(std::string_view programTitle, Clock::time_point deadline) {
  for (const std::string& path : InstanceChannelPaths(programTitle)) {
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address) continue;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket || !limitTo(socket.get(), deadline)) continue;
    int result;
    do {
      result =
          connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    } while (result != 0 && errno == EINTR);
    if (result == 0 && sameUser(socket.get())) return socket;
  }
  return FileDescriptor();
}

bool sendAll(int socket, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    if (!limitTo(socket, deadline)) return false;
    const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool answered(int socket, Clock::time_point deadline) {
  char answer = 0;
  for (;;) {
    if (!limitTo(socket, deadline)) return false;
    const ssize_t got = recv(socket, &answer, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    return got == 1 && answer == kHandedPathsTaken;
  }
}

// The paths cut into messages within the limits, in order; at least one
// message, which may be empty.
std::vector<std::vector<std::string>> messagesOf(const std::vector<std::string>& paths) {
  std::vector<std::vector<std::string>> messages(1);
  size_t bytes = 0;
  for (const std::string& path : paths) {
    // A path no file system takes is not worth a message of its own.
    if (path.empty() || path.size() + 1 > kMaxHandedBytes ||
        path.find('\0') != std::string::npos) {
      continue;
    }
    if (messages.back().size() == kMaxHandedPaths || bytes + path.size() + 1 > kMaxHandedBytes) {
      messages.emplace_back();
      bytes = 0;
    }
    messages.back().push_back(path);
    bytes += path.size() + 1;
  }
  return messages;
}

}  // namespace

Handover HandPathsToRunningInstance(std::string_view programTitle,
                                    const std::vector<std::string>& paths,
                                    std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  bool first = true;
  for (const std::vector<std::string>& message : messagesOf(paths)) {
    const FileDescriptor socket = connectToListener(programTitle, deadline);
    if (!socket) return first ? Handover::NoListener : Handover::Unanswered;
    first = false;
    if (!sendAll(socket.get(), EncodeHandedPaths(message), deadline) ||
        !answered(socket.get(), deadline)) {
      return Handover::Unanswered;
    }
  }
  return Handover::Delivered;
}

}  // namespace kelvaro::platform
