#pragma once
// A conversion run of the window on a thread of its own, with every record
// its threads touch (its own copies of the settings, the job and the list,
// the font, the progress, the pause gate and the stop) in one object that
// lives as long as anyone needs it. After a stop the window goes on at once:
// the step a thread is in may take a while yet and writes nothing, and the
// thread lets the records go when it ends.
//
// One run works at a time: a run started while an earlier one still ends
// waits for it (holding nothing) before it begins, and a stop ends the wait.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/batch_run.h"
#include "engine/pause_gate.h"
#include "engine/run_records.h"
#include "engine/shared_progress.h"
#include "platform/watermark_font.h"
#include "settings/settings.h"

namespace kelvaro::desktop {

// Called on the run's threads at each step boundary of file index, before
// the pause gate (tests hold a file there).
using StepObserver = std::function<void(size_t index)>;

class ConversionRun {
 public:
  // The run's records, taken from the front end as they are now. Nothing
  // runs before start().
  ConversionRun(const Settings& settings, const engine::Job& job,
                std::vector<engine::BatchFile> files,
                std::shared_ptr<const platform::WatermarkFont> font, unsigned jobs,
                StepObserver observer = {});
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  // Starts the thread, which keeps run alive until it ends. False when no
  // thread could start: the run has then ended, converting nothing.
  static bool Start(const std::shared_ptr<ConversionRun>& run);

  size_t files() const { return batch_.files.size(); }
  engine::SharedProgress& progress() { return progress_; }
  engine::PauseGate& gate() { return gate_; }

  // A file whose PSD exists is skipped rather than replaced. Set before
  // start().
  void skipExisting() { batch_.skipExisting = true; }

  // No file is started from now on; the files in progress are given up at
  // their next step boundary, unwritten.
  void stop() { stop_ = true; }

  // The thread has ended: every record is the front end's again.
  bool ended() const { return ended_.load(std::memory_order_acquire); }

  // The job's numbering as the run leaves it: its counter moved on by each
  // file converted. Read once the run has ended, or after a stop, when no
  // file is named any more.
  int32_t counter() { return startCounter_ + progress_.counts().converted; }

  // What ended the run outside any one file's conversion, in words ("out of
  // memory", or the reason given); empty when nothing did. Read once the
  // run has ended.
  const std::string& fault() const { return fault_; }

 private:
  void work();

  const Settings settings_;
  engine::Job job_;
  const int32_t startCounter_;
  const std::shared_ptr<const platform::WatermarkFont> font_;
  engine::BatchRun batch_;
  engine::SharedProgress progress_;
  engine::PauseGate gate_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ended_{false};
  std::string fault_;  // written by the run's thread before it ends
};

// What ended a run, in the words its end shows; fault is not null.
std::string FaultWords(const std::exception_ptr& fault) noexcept;

// Whether the thread of a run is still at work anywhere in the process (a
// stopped run finishing the step it was in).
bool ConversionThreadsRunning();

}  // namespace kelvaro::desktop
