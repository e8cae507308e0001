#pragma once
// A FIFO put where a file is expected, and the check that a call on it comes
// back without waiting for a writer. Should the call wait all the same, the
// check opens the FIFO for writing itself, which lets the call go on, so a
// hang shows up as a failed test rather than a stuck suite.
#include <chrono>
#include <functional>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace support {

inline std::string makeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
}

inline bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
  done.wait();
  return false;
}

}  // namespace support
