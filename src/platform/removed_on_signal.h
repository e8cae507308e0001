#pragma once
// A named temporary file that SIGINT, SIGTERM or SIGHUP remove before they
// end the process, so that an interrupted run leaves no half-written file
// behind. One file at a time: the program writes one output at a time.
#include <string>

namespace kelvaro::platform {

// Installs the handlers; called once at start, before any file is written.
// A signal the process was started with ignored ("nohup") stays ignored.
void InstallTemporaryFileCleanup();

// Removes the temporary file being written now, if any, as the signals do:
// for a process that ends at once while another thread may be writing it.
void RemovePendingTemporaryFile();

// While this object lives, the signals above remove path before the process
// ends by them. Let it go only after the file was renamed or removed.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  bool armed_ = false;
};

}  // namespace kelvaro::platform
