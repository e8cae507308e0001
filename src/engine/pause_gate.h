#pragma once
// Holds a run while the front end asks the user something. The run's
// threads pass the gate only at points where they hold no lock (between the
// steps of a file and before naming one), so a held run can never block the
// thread that holds it.
#include <condition_variable>
#include <mutex>

namespace kelvaro::engine {

class PauseGate {
 public:
  // The next pass() waits until release(). Never blocks the caller.
  void hold();
  void release();
  bool held() const;

  // Returns at once while the gate is open; waits while it is held.
  void pass();

 private:
  mutable std::mutex lock_;
  std::condition_variable opened_;
  bool held_ = false;
};

// Releases a held gate when it goes out of scope.
class GateHold {
 public:
  explicit GateHold(PauseGate& gate) : gate_(gate) { gate_.hold(); }
  ~GateHold() { gate_.release(); }
  GateHold(const GateHold&) = delete;
  GateHold& operator=(const GateHold&) = delete;

 private:
  PauseGate& gate_;
};

}  // namespace kelvaro::engine
