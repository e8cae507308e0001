#include "desktop/conversion_run.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace kelvaro::desktop {

namespace {

// Held by the run that works; a later run waits for it.
std::timed_mutex workingRun;
// How often a waiting run looks whether it was stopped meanwhile.
constexpr std::chrono::milliseconds kWaitStep{50};

std::atomic<int> threadsAlive{0};

}  // namespace

ConversionRun::ConversionRun(const Settings& settings, const engine::Job& job,
                             std::vector<engine::BatchFile> files,
                             std::shared_ptr<const platform::WatermarkFont> font, unsigned jobs,
                             StepObserver observer)
    : settings_(settings),
      job_(job),
      startCounter_(job.counter),
      font_(std::move(font)),
      batch_(settings_, job_, std::move(files)),
      progress_(batch_.files, settings_) {
  batch_.jobs = jobs;
  batch_.font = font_.get();
  batch_.pause = &gate_;
  batch_.stop = &stop_;
  batch_.onStep = [this, observer = std::move(observer)](size_t index) {
    progress_.step(index);
    if (observer) observer(index);
  };
  batch_.onDone = [this](size_t index, const engine::BatchFileResult& result) {
    progress_.done(index, result);
  };
}

void ConversionRun::work() {
  std::unique_lock<std::timed_mutex> turn(workingRun, std::defer_lock);
  while (!turn.try_lock_for(kWaitStep)) {
    if (stop_) return;
  }
  engine::RunBatch(batch_);
  if (batch_.fault) fault_ = FaultWords(batch_.fault);
}

std::string FaultWords(const std::exception_ptr& fault) noexcept {
  // The words themselves may need memory the run ran out of: short words
  // need none.
  try {
    try {
      std::rethrow_exception(fault);
    } catch (const std::bad_alloc&) {
      return "out of memory";
    } catch (const std::exception& error) {
      if (*error.what() != '\0') return error.what();
    } catch (...) {
    }
    return "unknown error";
  } catch (...) {
    return "out of memory";
  }
}

bool ConversionRun::Start(const std::shared_ptr<ConversionRun>& run) {
  ++threadsAlive;
  try {
    std::thread([held = run]() mutable {
      held->work();
      held->ended_.store(true, std::memory_order_release);
      // The records go (when nobody else holds them) before the thread
      // counts as ended.
      held.reset();
      --threadsAlive;
    }).detach();
    return true;
  } catch (const std::system_error&) {
    --threadsAlive;
    run->ended_.store(true, std::memory_order_release);
    return false;
  }
}

bool ConversionThreadsRunning() { return threadsAlive.load() > 0; }

}  // namespace kelvaro::desktop
