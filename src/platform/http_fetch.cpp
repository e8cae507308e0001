#include "platform/http_fetch.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/c_handle.h"
#include "platform/clock.h"
#include "platform/file_descriptor.h"

namespace kelvaro::platform {
namespace {

using AddressList = CHandle<addrinfo, freeaddrinfo>;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Waits up to timeoutMs for a non-blocking connect to finish.
bool finishConnect(int fd, int timeoutMs) {
  pollfd watch{fd, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&watch, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// A connected, blocking socket, or none. Each address of the host
// gets a turn; opening the connection as a whole may take kReplyWaitMs, so an
// address that swallows the connection request does not hang the caller for
// the system's minutes-long default.
FileDescriptor openConnection(const HttpAddress& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0) return {};
  const AddressList list(found);

  const int64_t deadline = MonotonicMs() + kReplyWaitMs;
  for (const addrinfo* at = list.get(); at; at = at->ai_next) {
    FileDescriptor socket(::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                   at->ai_protocol));
    if (!socket) continue;
    bool connected = ::connect(socket.get(), at->ai_addr, at->ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
      const int64_t left = deadline - MonotonicMs();
      connected = left > 0 && finishConnect(socket.get(), static_cast<int>(left));
    }
    if (!connected) continue;
    const int flags = ::fcntl(socket.get(), F_GETFL);
    if (flags < 0 || ::fcntl(socket.get(), F_SETFL, flags & ~O_NONBLOCK) < 0) continue;
    return socket;
  }
  return {};
}

bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// True when a read will not wait: data has arrived or the peer has closed.
bool readable(int fd) {
  pollfd watch{fd, POLLIN, 0};
  return ::poll(&watch, 1, 0) > 0;
}

enum class ReadResult { Data, Closed, Failed };

ReadResult readInto(int fd, std::array<char, kReplyBufferBytes>& buffer, size_t& used) {
  for (;;) {
    const ssize_t got = ::recv(fd, buffer.data() + used, buffer.size() - used, 0);
    if (got > 0) {
      used += static_cast<size_t>(got);
      return ReadResult::Data;
    }
    if (got == 0) return ReadResult::Closed;
    if (errno != EINTR) return ReadResult::Failed;
  }
}

// Fills the buffer from the connection until the peer closes it after
// sending something, a read fails, the buffer is full or the time is up.
// A connection closed before anything arrived counts as one with nothing
// waiting, so it ends by the time limit. Reads happen only when data is
// waiting, so a peer that sends a little and then stays silent is bound by
// the same limit.
size_t receiveReply(int fd, std::array<char, kReplyBufferBytes>& buffer,
                    const WaitClock& clock) {
  const int64_t start = clock.nowMs();
  size_t used = 0;
  while (used < buffer.size()) {
    if (readable(fd)) {
      const ReadResult read = readInto(fd, buffer, used);
      if (read == ReadResult::Data) continue;
      if (read == ReadResult::Failed) break;
      if (used > 0) break;  // closed after the reply
    }
    clock.sleepMs(kReplyPollMs);
    if (clock.nowMs() - start > kReplyWaitMs) break;
  }
  return used;
}

}  // namespace

std::optional<HttpAddress> SplitHttpAddress(std::string_view address) {
  for (char c : address) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
  }
  std::string_view rest = address;
  if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
  }
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }

  HttpAddress result;
  const size_t colon = authority.find(':');
  result.host = std::string(authority.substr(0, colon));
  if (result.host.empty()) return std::nullopt;
  if (colon != std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    if (!digits.empty()) {
      unsigned long port = 0;
      for (char c : digits) {
        if (!isDigit(c)) return std::nullopt;
        port = port * 10 + static_cast<unsigned long>(c - '0');
        if (port > 65535) return std::nullopt;
      }
      if (port == 0) return std::nullopt;
      result.port = static_cast<uint16_t>(port);
    }
  }
  if (slash != std::string_view::npos) {
    std::string_view path = rest.substr(slash + 1);
    path = path.substr(0, path.find('?'));
    result.path = "/" + std::string(path);
  }
  return result;
}

std::string HttpGetRequest(const HttpAddress& address, std::string_view userAgent) {
  if (userAgent.empty()) userAgent = kDefaultUserAgent;
  std::string request;
  request += "GET " + address.path + " HTTP/1.0\r\n";
  request += "Host: " + address.host + "\r\n";
  request += "Accept: */*\r\n";
  request += "User-Agent: " + std::string(userAgent) + "\r\n";
  request += "Connection: close\r\n";
  request += "\r\n";
  return request;
}

std::string ReplyBodyStart(std::string_view reply) {
  reply = reply.substr(0, reply.find('\0'));
  constexpr std::string_view kBlankLine = "\r\n\r\n";
  const size_t header = reply.find(kBlankLine);
  if (header == std::string_view::npos) return {};
  std::string_view body = reply.substr(header + kBlankLine.size());
  body = body.substr(0, body.find(kBlankLine));
  const size_t first = body.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  body = body.substr(first, body.find_last_not_of(' ') - first + 1);
  return std::string(body.substr(0, 3));
}

WaitClock SystemWaitClock() {
  return {MonotonicMs,
          [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }};
}

std::string FetchReplyStart(std::string_view address, std::string_view userAgent,
                            const WaitClock& clock) {
  if (address.empty()) return {};
  const std::optional<HttpAddress> target = SplitHttpAddress(address);
  if (!target) return {};
  const FileDescriptor socket = openConnection(*target);
  if (!socket) return {};
  if (!sendAll(socket.get(), HttpGetRequest(*target, userAgent))) return {};

  std::array<char, kReplyBufferBytes> buffer{};
  const size_t used = receiveReply(socket.get(), buffer, clock);
  return ReplyBodyStart(std::string_view(buffer.data(), used));
}

}  // namespace kelvaro::platform
