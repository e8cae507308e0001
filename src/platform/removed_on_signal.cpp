#include "platform/removed_on_signal.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <limits.h>
#include <unistd.h>

namespace kelvaro::platform {

namespace {

// What the handler reads: a fixed buffer and a lock-free flag, since a
// signal handler may only touch such objects and call async-signal-safe
// functions (unlink, sigaction, raise).
char pendingPath[PATH_MAX];
std::atomic<bool> pendingArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeAndEnd(int signal) {
  if (pendingArmed.load(std::memory_order_acquire)) ::unlink(pendingPath);
  // End the way the signal would have ended the process.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

}  // namespace

void InstallTemporaryFileCleanup() {
  for (const int signal : kSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = removeAndEnd;
    sigemptyset(&handler.sa_mask);
    // One of the signals arriving while another is handled waits for it.
    for (const int other : kSignals) sigaddset(&handler.sa_mask, other);
    sigaction(signal, &handler, nullptr);
  }
}

void RemovePendingTemporaryFile() {
  if (pendingArmed.exchange(false, std::memory_order_acq_rel)) ::unlink(pendingPath);
}

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
  // A path too long for the buffer is not armed: the file may stay behind.
  if (path.size() >= sizeof pendingPath || pendingArmed.load(std::memory_order_acquire)) return;
  std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  pendingArmed.store(true, std::memory_order_release);
  armed_ = true;
}

RemovedOnSignal::~RemovedOnSignal() {
  if (armed_) pendingArmed.store(false, std::memory_order_release);
}

}  // namespace kelvaro::platform
