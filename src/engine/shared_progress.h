#pragma once
// The Progress record of one run together with the lock that guards it. The
// worker publishes through it and the front end watching the run reads
// snapshots of it, so neither side can reach the fields without the lock.
// A front end makes one for each run: it starts with no file, nothing
// converted, and running set.
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/run_records.h"

namespace kelvaro::engine {

class SharedProgress {
 public:
  // A copy of every field, taken under the lock.
  Progress snapshot() const;

  bool running() const;
  // The worker starts no further file once this has been called.
  void stop();

  // The worker, at the start of a file: its 1-based index, its path and the
  // duration of the file before it.
  void beginFile(int32_t index, const std::string& path, int64_t previousFileMs);
  // The worker's last act.
  void finish(int32_t convertedCount);

 private:
  mutable std::mutex lock_;
  Progress progress_ = StartOfRun();

  static Progress StartOfRun() {
    Progress progress;
    progress.running = 1;
    return progress;
  }
};

}  // namespace kelvaro::engine
