#include "platform/instance_channel.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <iterator>
#include <utility>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/instance_lock.h"

namespace kelvaro::platform {

namespace {

constexpr std::string_view kMagic = "KVP2";
constexpr size_t kHeaderBytes = 12;  // magic, count, size
// What one serve reads from one peer: a flood is spread over several turns
// of the caller's loop.
constexpr size_t kReadChunk = 64 * 1024;
constexpr int kEventsPerServe = 16;

void putWord(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xff);
}

uint32_t wordAt(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// The address of path; nothing when the path does not fit in one.
std::optional<sockaddr_un> addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Whether path is a socket file of this user.
bool ownSocketAt(const std::string& path) {
  struct stat found {};
  return lstat(path.c_str(), &found) == 0 && S_ISSOCK(found.st_mode) &&
         found.st_uid == geteuid();
}

// Whether the process at the other end of a connected socket runs as this
// process's user.
bool sameUser(int socket) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         size == sizeof(peer) && peer.uid == geteuid();
}

// The text up to the next NUL byte of rest, which it leaves after that
// byte; nothing when there is no NUL.
std::optional<std::string_view> takeField(std::string_view& rest) {
  const size_t end = rest.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return field;
}

}  // namespace

bool IsActivationToken(std::string_view text) {
  return text.size() <= kMaxActivationBytes &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return c > ' ' && c < 0x7f && c != '"' && c != '\\';
         });
}

Activation LaunchActivation() {
  const auto token = [](const char* name) {
    const char* value = std::getenv(name);
    return value && IsActivationToken(value) ? std::string(value) : std::string();
  };
  return Activation{token("XDG_ACTIVATION_TOKEN"), token("DESKTOP_STARTUP_ID")};
}

std::vector<std::string> InstanceChannelPaths(std::string_view programTitle) {
  std::vector<std::string> paths;
  for (const std::string& folder : InstanceFolders()) {
    paths.push_back(folder + std::string(programTitle) + ".socket");
  }
  return paths;
}

std::string EncodeHandedPaths(const std::vector<std::string>& paths,
                              const Activation& activation) {
  std::string payload = activation.token;
  payload += '\0';
  payload += activation.startupId;
  payload += '\0';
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
  // Both tokens end in a NUL byte; each path takes at least two bytes, its
  // leading slash and its NUL.
  if (count > kMaxHandedPaths || size > kMaxHandedBytes || size < 2 + 2 * size_t{count}) {
    read.state = State::Malformed;
    return read;
  }
  if (bytes.size() < kHeaderBytes + size) return read;
  read.state = State::Malformed;
  if (bytes.size() > kHeaderBytes + size) return read;

  std::string_view payload = bytes.substr(kHeaderBytes);
  const auto token = takeField(payload);
  const auto startupId = takeField(payload);
  if (!token || !startupId || !IsActivationToken(*token) || !IsActivationToken(*startupId)) {
    return read;
  }
  std::vector<std::string> paths;
  while (!payload.empty()) {
    const auto path = takeField(payload);
    // A path with a NUL byte in it reads as two, and one of them is
    // relative or empty, or the count is off.
    if (!path || !path->starts_with('/') || paths.size() == count) return read;
    paths.emplace_back(*path);
  }
  if (paths.size() != count) return read;
  read.state = State::Complete;
  read.paths = std::move(paths);
  read.activation = Activation{std::string(*token), std::string(*startupId)};
  return read;
}

std::unique_ptr<InstanceListener> InstanceListener::Listen(std::string_view programTitle) {
  for (const std::string& path : InstanceChannelPaths(programTitle)) {
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address) continue;
    struct stat found {};
    if (lstat(path.c_str(), &found) == 0 && (!ownSocketAt(path) || unlink(path.c_str()) != 0)) {
      continue;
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
    listener->timer_ = FileDescriptor(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener->timer_.get();
    if (!listener->events_ || !listener->timer_ ||
        epoll_ctl(listener->events_.get(), EPOLL_CTL_ADD, listener->timer_.get(), &event) != 0) {
      return nullptr;  // the destructor removes the socket file
    }
    listener->tendPeers();
    if (!listener->accepting_) return nullptr;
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
  while (peers_.size() < kMaxWaitingPeers) {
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
    peers_.push_back(Peer{std::move(peer), {}, Clock::now()});
  }
}

void InstanceListener::readPeer(int fd, std::vector<Whole>& complete) {
  const auto found = std::find_if(peers_.begin(), peers_.end(),
                                  [fd](const Peer& p) { return p.socket.get() == fd; });
  if (found == peers_.end()) return;
  // Never more than a whole message and one byte: the byte too many shows.
  const size_t room = kHeaderBytes + kMaxHandedBytes + 1 - found->received.size();
  std::string chunk(std::min(room, kReadChunk), '\0');
  const ssize_t got = recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (got > 0) {
    found->received.append(chunk.data(), static_cast<size_t>(got));
    found->heard = Clock::now();
  }
  HandedPathsRead read = DecodeHandedPaths(found->received);
  if (read.state == HandedPathsRead::State::Complete) {
    // Out of the epoll set at once: a peer that hangs up while its message
    // is answered must not wake a later wait.
    epoll_ctl(events_.get(), EPOLL_CTL_DEL, fd, nullptr);
    complete.push_back(Whole{std::move(found->socket), std::move(read)});
    peers_.erase(found);
  } else if (got <= 0 || read.state == HandedPathsRead::State::Malformed) {
    peers_.erase(found);  // hung up early, failed, or sent what is no message
  }
}

void InstanceListener::tendPeers() {
  const Clock::time_point now = Clock::now();
  std::erase_if(peers_, [now](Peer& peer) {
    if (now - peer.heard < kPeerPatience) return false;
    // A peer whose bytes wait unread was not silent: the window was busy,
    // or more peers were ready than one serve reads.
    char byte = 0;
    if (recv(peer.socket.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
      peer.heard = now;
      return false;
    }
    return true;
  });

  itimerspec due{};
  if (!peers_.empty()) {
    const auto first =
        std::min_element(peers_.begin(), peers_.end(),
                         [](const Peer& a, const Peer& b) { return a.heard < b.heard; });
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        first->heard + kPeerPatience - now);
    // Never zero, which would disarm the timer.
    const long long nanoseconds = std::max<long long>(left.count(), 1);
    due.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    due.it_value.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  }
  timerfd_settime(timer_.get(), 0, &due, nullptr);

  // With every place taken the socket leaves the epoll set, so that a queue
  // of peers does not wake the caller over and over; it comes back when a
  // place is free, and the queue is served in order.
  const bool room = peers_.size() < kMaxWaitingPeers;
  if (room == accepting_) return;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = socket_.get();
  if (epoll_ctl(events_.get(), room ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, socket_.get(), &event) == 0) {
    accepting_ = room;
  }
}

bool InstanceListener::answer(Whole& whole) {
  size_t bytes = 0;
  for (const std::string& path : whole.message.paths) bytes += path.size() + 1;
  const bool fits = waiting_.size() + whole.message.paths.size() <= kMaxWaitingPaths &&
                    waitingBytes_ + bytes <= kMaxWaitingBytes;
  const char reply = fits ? kHandedPathsTaken : kHandedPathsRefused;
  // A sender that has gone no longer hears it, and has said on its side
  // that its paths were not taken: they are not.
  if (send(whole.peer.get(), &reply, 1, MSG_DONTWAIT | MSG_NOSIGNAL) != 1 || !fits) return false;
  waiting_.insert(waiting_.end(), std::make_move_iterator(whole.message.paths.begin()),
                  std::make_move_iterator(whole.message.paths.end()));
  waitingBytes_ += bytes;
  return true;
}

std::vector<Activation> InstanceListener::serve() {
  std::array<epoll_event, kEventsPerServe> events{};
  const int ready = epoll_wait(events_.get(), events.data(), kEventsPerServe, 0);
  std::vector<Whole> complete;
  for (int k = 0; k < ready; ++k) {
    const int fd = events[k].data.fd;
    if (fd == socket_.get()) {
      acceptPeers();
    } else if (fd == timer_.get()) {
      uint64_t expirations = 0;
      [[maybe_unused]] const ssize_t got = read(fd, &expirations, sizeof(expirations));
    } else {
      readPeer(fd, complete);
    }
  }
  tendPeers();
  std::vector<Activation> taken;
  for (Whole& whole : complete) {
    if (answer(whole)) taken.push_back(std::move(whole.message.activation));
  }
  return taken;
}

std::vector<std::string> InstanceListener::takeWaiting() {
  waitingBytes_ = 0;
  return std::exchange(waiting_, {});
}

void InstanceListener::giveBack(std::vector<std::string> paths) {
  for (const std::string& path : paths) waitingBytes_ += path.size() + 1;
  paths.insert(paths.end(), std::make_move_iterator(waiting_.begin()),
               std::make_move_iterator(waiting_.end()));
  waiting_ = std::move(paths);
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

struct Connection {
  FileDescriptor socket;
  Handover failure = Handover::NoListener;  // when there is no socket
};

// A connection to the first listener of this user. A socket file of
// another user is not even tried.
Connection connectToListener(std::string_view programTitle, Clock::time_point deadline) {
  for (const std::string& path : InstanceChannelPaths(programTitle)) {
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address || !ownSocketAt(path)) continue;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket || !limitTo(socket.get(), deadline)) continue;
    int result;
    do {
      result =
          connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    } while (result != 0 && errno == EINTR);
    // The queue of the socket stayed full until the deadline.
    if (result != 0 && (errno == EAGAIN || errno == ETIMEDOUT)) {
      return Connection{FileDescriptor(), Handover::Unanswered};
    }
    if (result == 0 && sameUser(socket.get())) return Connection{std::move(socket)};
  }
  return Connection{};
}

// Delivered when all was sent; else why not.
Handover sendAll(int socket, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    if (!limitTo(socket, deadline)) return Handover::Unanswered;
    const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Handover::Unanswered;
    if (sent <= 0) return Handover::Dropped;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return Handover::Delivered;
}

Handover answerOf(int socket, Clock::time_point deadline) {
  char answer = 0;
  for (;;) {
    if (!limitTo(socket, deadline)) return Handover::Unanswered;
    const ssize_t got = recv(socket, &answer, 1, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The wait is over; an answer that came at its last moment still counts.
      return recv(socket, &answer, 1, MSG_DONTWAIT) == 1 && answer == kHandedPathsTaken
                 ? Handover::Delivered
                 : Handover::Unanswered;
    }
    if (got == 1 && answer == kHandedPathsTaken) return Handover::Delivered;
    if (got == 1 && answer == kHandedPathsRefused) return Handover::Refused;
    return Handover::Dropped;
  }
}

// The paths cut into messages within the limits, in order, the activation
// in the first; at least one message, which may hold no path. A path too
// long for any message goes alone and is refused by the window.
std::vector<std::vector<std::string>> messagesOf(const std::vector<std::string>& paths,
                                                 const Activation& activation) {
  std::vector<std::vector<std::string>> messages(1);
  size_t bytes = activation.token.size() + activation.startupId.size() + 2;
  for (const std::string& path : paths) {
    if (!messages.back().empty() && (messages.back().size() == kMaxHandedPaths ||
                                     bytes + path.size() + 1 > kMaxHandedBytes)) {
      messages.emplace_back();
      bytes = 2;
    }
    messages.back().push_back(path);
    bytes += path.size() + 1;
  }
  return messages;
}

}  // namespace

HandoverResult HandPathsToRunningInstance(std::string_view programTitle,
                                          const std::vector<std::string>& paths,
                                          const Activation& activation,
                                          Clock::time_point deadline) {
  HandoverResult result;
  bool first = true;
  for (const std::vector<std::string>& message : messagesOf(paths, activation)) {
    const Connection connection = connectToListener(programTitle, deadline);
    if (!connection.socket) {
      // A window that goes between two messages has ended with the first.
      result.outcome = first || connection.failure != Handover::NoListener ? connection.failure
                                                                            : Handover::Dropped;
      return result;
    }
    result.outcome = sendAll(connection.socket.get(),
                             EncodeHandedPaths(message, first ? activation : Activation{}),
                             deadline);
    first = false;
    if (result.outcome == Handover::Delivered) {
      result.outcome = answerOf(connection.socket.get(), deadline);
    }
    if (result.outcome != Handover::Delivered) return result;
    result.handed += message.size();
  }
  return result;
}

}  // namespace kelvaro::platform
