#pragma once
// A console batch: the files of a run read, decoded, taken through their
// image steps and saved up to `jobs` at once (DevIL's part of a save runs one
// at a time, beside the other files' work), while the calling thread names
// the finished files in list order. Each PSD is byte for byte what a run of
// that file alone writes, and "%n%" counts converted files in list order,
// as one file after the other would. At most jobs + 1 pictures are held at
// once (by the workers, and by files whose PSD waits in memory where the
// output folder has no unnamed files), and only as many as the memory the
// system leaves holds, by what each file's header says it will take (one
// always goes); files saved ahead into unnamed files hold none while they
// wait for their names, up to 64 of them, and fewer where the limit of open
// descriptors would not leave each its unnamed file.
//
// A front end may hold the run at its pause gate and stop it: the gate is
// passed at each step boundary of every file and before each naming.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch_inputs.h"
#include "engine/pause_gate.h"
#include "engine/run_records.h"
#include "platform/watermark_font.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// Prints one line of the console run's debug output.
using LinePrinter = std::function<void(std::string_view line)>;

// Conversions at once: 1 to this many.
inline constexpr unsigned kMaxJobs = 64;

// The processors this process may run on, at least 1 and at most kMaxJobs.
unsigned AvailableProcessors();

struct BatchFileResult {
  bool converted = false;
  FileFailure failure = FileFailure::None;
  bool endedEarly = false;         // converted from data that ended early
  std::string outputFile;          // converted: where it went
  std::string earlierInput;        // NameMadeTwice: the file that wrote the name first
  // Not converted, and no failure: a file stood under its output name and
  // the run skips such files. Nothing was written.
  bool skipped = false;
};

// Why the file was not converted, as its error line says it after the path:
// FailureWords, and for a name made twice "(OUT was written for EARLIER)".
std::string DescribeFailure(const BatchFileResult& result);

struct BatchRun {
  BatchRun(const Settings& settings_, Job& job_, std::vector<BatchFile> files_)
      : settings(settings_), job(job_), files(std::move(files_)) {}

  const Settings& settings;
  // The run's parameters; counter and randomNumber move on with each
  // converted file, in list order.
  Job& job;
  std::vector<BatchFile> files;
  // Each file's output folder, when the run has none of its own (no "-o"):
  // the folder of the file. Empty: job.outputFolder for every file.
  std::vector<std::string> outputFolders;
  unsigned jobs = 1;
  const platform::WatermarkFont* font = nullptr;
  LinePrinter printLine;  // debug lines; none when empty
  // In list order on the calling thread: before a file's write, and after it.
  std::function<void(size_t index)> onStart;
  std::function<void(size_t index, const BatchFileResult&)> onDone;
  // On whichever thread works on file index, at each of its step boundaries
  // (engine/work_estimate.h: after decoding, after each image step, after its
  // save ahead, before its write and, saved ahead, before its name), before
  // the gate.
  std::function<void(size_t index)> onStep;
  // Held: the run waits at its next step boundary or naming. None when null.
  PauseGate* pause = nullptr;
  // Once set, no file is started, a file in progress is given up at its
  // next step boundary without anything written (its unnamed file goes, an
  // older output of its name stays as it was), and nothing more is named.
  // Files given up or never started get no onDone. Never set when null.
  const std::atomic<bool>* stop = nullptr;
  // A file whose output name has a file under it already (not the photo
  // itself, not one this run wrote) is skipped instead of replacing it.
  bool skipExisting = false;
  // The bytes the pictures held at once may take; 0: three quarters of what
  // the system leaves when the run starts (platform::AvailableMemory).
  uint64_t memoryBudget = 0;
  // Set by the run when something outside any one file's conversion failed
  // (memory for the run's own records ran out, a callback threw): the run
  // ended there, as a stopped one does, and a front end tells it.
  std::exception_ptr fault;
};

// The job of file index: job (the run's) with the file's path, base folder
// and subfolder, and the file's own output folder where the run has one.
Job FileJob(const BatchRun& run, const Job& job, size_t index);

// Converts every file, or until stopped; the number converted. A thread
// that cannot start leaves its share to the others, and to the calling
// thread at worst. Never throws: what would end the run is left in
// run.fault.
int32_t RunBatch(BatchRun& run);

}  // namespace kelvaro::engine
