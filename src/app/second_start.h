#pragma once
// A window start while another instance holds the lock: its paths go to the
// running window, which may still be opening or already ending, or the
// start says why they did not.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instance_channel.h"
#include "platform/instance_lock.h"

namespace kelvaro::app {

struct HandoverTiming {
  // The whole handover ends by then, answered or not: long enough for a
  // window that is still opening on a busy machine.
  std::chrono::milliseconds wait{10000};
  // How long the start keeps looking for a window that holds the lock but
  // does not listen: one between taking the lock and opening its door, or
  // one that is ending. Beyond it, the holder is a console run (or a window
  // without a door), which takes no paths.
  std::chrono::milliseconds doorGrace{2000};
  // Between two tries.
  std::chrono::milliseconds pause{20};
};

struct SecondStart {
  platform::Handover outcome = platform::Handover::Delivered;
  size_t handed = 0;  // the paths taken, from the front of the list
  // The running instance ended meanwhile and this start holds the lock now:
  // it opens the window itself, with every path.
  std::optional<platform::InstanceLock> lock;
};

// Hands the paths to the window listening for programTitle, trying again
// while no window listens (or one ended the connection) within
// timing.doorGrace, and taking the lock when it becomes free.
SecondStart HandToRunningWindow(std::string_view programTitle,
                                const std::vector<std::string>& paths,
                                const platform::Activation& activation,
                                const HandoverTiming& timing = {});

// What a second start says on standard error (after "kelvaro: ") when not
// all of its pathCount paths were taken, or the window did not hear it;
// empty when everything was delivered.
std::string SecondStartLine(const SecondStart& start, size_t pathCount,
                            std::chrono::milliseconds wait);

}  // namespace kelvaro::app
