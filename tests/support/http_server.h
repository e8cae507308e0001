#pragma once
// A one-connection web server on 127.0.0.1 for the update check: it accepts
// one client, keeps the request bytes it received, then plays a script of
// writes and pauses and either closes the connection or holds it open,
// silent, until the client goes away.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace support {

struct ServerStep {
  std::string bytes;
  int pauseMsBefore = 0;
};

enum class AfterScript { Close, StaySilent };

class HttpTestServer {
 public:
  HttpTestServer(std::vector<ServerStep> script, AfterScript after = AfterScript::Close)
      : script_(std::move(script)), after_(after) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~HttpTestServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  uint16_t port() const { return port_; }
  std::string address(const std::string& path = "/files/kelvaro.dat") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // What the client sent, up to and including the empty line.
  std::string request() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return request_;
  }
  int connections() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return connections_;
  }

 private:
  void serve() {
    // Wait for the client, or for the destructor's shutdown of the listener.
    pollfd watch{listener_, POLLIN, 0};
    if (::poll(&watch, 1, 30000) <= 0 || !(watch.revents & POLLIN)) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      ++connections_;
    }
    readRequest(client);
    for (const ServerStep& step : script_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMsBefore));
      ::send(client, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
    }
    if (after_ == AfterScript::StaySilent) {
      // Until the client closes its end (or half a minute, as a backstop).
      char sink[256];
      pollfd client_watch{client, POLLIN, 0};
      while (::poll(&client_watch, 1, 30000) > 0 && ::recv(client, sink, sizeof sink, 0) > 0) {
      }
    }
    ::close(client);
  }

  void readRequest(int client) {
    std::string received;
    char chunk[512];
    pollfd watch{client, POLLIN, 0};
    while (received.find("\r\n\r\n") == std::string::npos && ::poll(&watch, 1, 5000) > 0) {
      const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      received.append(chunk, static_cast<size_t>(got));
    }
    std::lock_guard<std::mutex> hold(mutex_);
    request_ = received;
  }

  std::vector<ServerStep> script_;
  AfterScript after_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::string request_;
  int connections_ = 0;
};

// A port on 127.0.0.1 where nothing listens: bound, then released.
inline uint16_t closedLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace support
