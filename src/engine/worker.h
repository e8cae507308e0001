#pragma once
// The body of the one background thread that converts the files of a run.
// Both front ends start it after filling the input list and the job, wait
// for it or watch its Progress, and read Progress.convertedCount after it.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/pause_gate.h"
#include "engine/pipeline.h"
#include "engine/run_records.h"
#include "engine/shared_progress.h"
#include "platform/watermark_font.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// Prints one line of the console run's debug output.
using LinePrinter = std::function<void(std::string_view line)>;

// Converts job.inputFile like ConvertFile, calling the step boundary between
// its steps.
using FileConverter = std::function<bool(const Settings&, Job&, const platform::WatermarkFont*,
                                         const StepBoundary&)>;

// What a run shares with the worker. The front end leaves settings,
// inputFiles and the job's run parameters alone until the worker has ended,
// and restarts progress before it starts the worker.
struct WorkerRun {
  WorkerRun(const Settings& settings_, Job& job_, const InputFileList& inputFiles_,
            SharedProgress& progress_)
      : settings(settings_), job(job_), inputFiles(inputFiles_), progress(progress_) {}

  const Settings& settings;
  Job& job;
  const InputFileList& inputFiles;
  SharedProgress& progress;
  // Passed before each file and between the steps of a file; none when null.
  PauseGate* pause = nullptr;
  const platform::WatermarkFont* font = nullptr;
  LinePrinter printLine;  // debug lines of a console run; none when empty
  FileConverter convert;  // ConvertFile when empty
  std::function<int64_t()> clockMs;  // platform::MonotonicMs when empty
};

// No converted file is published as faster than this.
inline constexpr int64_t kMinFileMs = 1000;

// Converts every entry of the input list in the list's order until it is
// exhausted or progress.running is cleared; a file in progress is always
// finished. Stores the number of converted files in progress.convertedCount
// as its last act. Returns 0.
int ConversionWorker(WorkerRun& run);

// Gives the converted file its modification time by Advanced.fileTimestamp:
// Original the input file's, Custom Advanced.customTimestamp (a local time);
// Current, and a code outside the list, leave it as written. Failures are ignored.
void ApplyFileTimestamp(const Settings& settings, const Job& job);

}  // namespace kelvaro::engine
