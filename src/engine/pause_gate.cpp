/*
 * A flag guarded by one mutex: hold sets it, release clears it and wakes every waiter, and pass
 * sleeps on the condition variable until the flag is clear.
 */
#include "engine/pause_gate.h"

namespace kelvaro::engine {

void PauseGate::hold() {
  std::lock_guard<std::mutex> guard(lock_);
  held_ = true;
}

void PauseGate::release() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    held_ = false;
  }
  opened_.notify_all();
}

bool PauseGate::held() const {
  std::lock_guard<std::mutex> guard(lock_);
  return held_;
}

void PauseGate::pass() {
  std::unique_lock<std::mutex> guard(lock_);
  opened_.wait(guard, [this] { return !held_; });
}

}  // namespace kelvaro::engine
