#pragma once
// The window's list takes its paths through this: each batch is checked
// and walked by PathIntake on a thread of its own, in the order the batches
// came, while the window takes the items found a share at a time. What waits
// is bounded: the paths of batches not yet begun, and the items found but
// not yet taken (the walk waits for the window). A stop never waits for the
// thread, which may hang in a file system that does not answer: the thread
// is let go and ends by itself; a new batch gets a new thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/path_intake.h"

namespace kelvaro::desktop {

// Paths of batches waiting to begin, and their bytes: a queue of handed
// paths beyond this is refused, whatever sends them.
inline constexpr size_t kMaxWaitingPaths = 262'144;
inline constexpr size_t kMaxWaitingPathBytes = 64u << 20;
// Items found and not yet taken by the window.
inline constexpr size_t kMaxReadyItems = 16'384;

struct IntakeProgress {
  uint64_t photos = 0;
  uint64_t folders = 0;
  uint64_t listLines = 0;
  uint64_t listLinesRead = 0;
};

struct IntakeBatch {
  std::vector<std::string> paths;
  std::string listFile;  // read for its paths instead, when not empty
  bool recursive = false;
  std::string relativeTo;  // the folder relative paths are taken from, with "/"
  std::vector<std::string> accepted;  // the extensions of photos, lower case
};

class BackgroundIntake {
 public:
  BackgroundIntake();
  // Stops, and waits a moment for the thread before letting it go.
  ~BackgroundIntake();
  BackgroundIntake(const BackgroundIntake&) = delete;
  BackgroundIntake& operator=(const BackgroundIntake&) = delete;

  // Queues a batch; false, and nothing queued, when the paths waiting would
  // pass the bounds (a batch is always taken when none waits).
  bool submit(IntakeBatch batch);
  // Up to max items found, in order; each batch's items end with a BatchEnd.
  std::vector<IntakeItem> take(size_t max);
  // No batch queued or being walked, and no item left to take.
  bool idle() const;
  // Drops every batch and item; the walk ends at its next step. Returns the
  // number of paths of the batches dropped before they began.
  size_t stop();
  // What the batches since the intake was last idle have done.
  IntakeProgress progress() const;

 private:
  struct Channel;
  // The thread's work: the batches queued, one after the other, until none
  // is left or the intake stops.
  static void walkBatches(Channel& channel);

  std::shared_ptr<Channel> channel_;
};

}  // namespace kelvaro::desktop
