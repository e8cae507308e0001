/*
 * Hands a second start's paths to the window already running, or learns why it could not. Each try
 * sends only the paths not yet taken, against one deadline shared by all tries. Between failed
 * tries it tries to take the instance lock, so a window that ended in the meantime is replaced by
 * this start. SecondStartLine turns the final outcome and count into the line the caller prints.
 */
#include "app/second_start.h"

#include <thread>
#include <utility>

namespace kelvaro::app {

SecondStart HandToRunningWindow(std::string_view programTitle,
                                const std::vector<std::string>& paths,
                                const platform::Activation& activation,
                                const HandoverTiming& timing) {
  using Clock = std::chrono::steady_clock;
  using platform::Handover;
  // Fixed once, so every retry spends from the same total wait.
  const Clock::time_point deadline = Clock::now() + timing.wait;
  SecondStart start;
  std::optional<Clock::time_point> unheardSince;
  for (;;) {
    // handed counts from the front, so the rest is what the next try sends; with 5 paths and 2
    // taken it sends the last 3.
    const std::vector<std::string> rest(paths.begin() + static_cast<ptrdiff_t>(start.handed),
                                        paths.end());
    const platform::HandoverResult result =
        platform::HandPathsToRunningInstance(programTitle, rest, activation, deadline);
    start.outcome = result.outcome;
    start.handed += result.handed;
    // Delivered, Unanswered and Refused end the start at once; only a missing listener or a
    // dropped connection is tried again.
    if (result.outcome != Handover::NoListener && result.outcome != Handover::Dropped) {
      return start;
    }
    const Clock::time_point now = Clock::now();
    // The grace clock starts at the first failed try and restarts whenever a try handed some
    // paths, so doorGrace counts from the last progress.
    if (!unheardSince || result.handed > 0) unheardSince = now;
    // Holding the lock, the start returns with the failure outcome and count unchanged; the lock
    // tells the caller to open the window itself.
    if ((start.lock = platform::InstanceLock::Acquire(programTitle))) return start;
    if (now - *unheardSince >= timing.doorGrace || now >= deadline) return start;
    std::this_thread::sleep_for(timing.pause);
  }
}

std::string SecondStartLine(const SecondStart& start, size_t pathCount,
                            std::chrono::milliseconds wait) {
  using platform::Handover;
  std::string why;
  switch (start.outcome) {
    case Handover::Delivered:
      return {};
    case Handover::NoListener:
      why = "another instance is running, but no window of it takes paths";
      break;
    case Handover::Dropped:
      why = "the running window ended the connection without taking the paths";
      break;
    case Handover::Unanswered:
      // Whole seconds, cut down: a 10000 ms wait reads "10", and 1500 ms reads "1".
      why = "the running window did not answer within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
            " seconds";
      break;
    case Handover::Refused:
      why = "the running window takes no more paths now";
      break;
  }
  if (pathCount == 0) return why + "; it was not brought to the front";
  if (start.handed == 0) return why + "; nothing was handed over";
  // With 5 paths and 2 handed: "...; 3 of 5 paths were not handed over".
  return why + "; " + std::to_string(pathCount - start.handed) + " of " +
         std::to_string(pathCount) + " paths were not handed over";
}

}  // namespace kelvaro::app
