/*
 * Converts the files of a run one by one on the worker thread. Before each file it passes the
 * pause gate and checks progress.running, then tells progress which file begins and how long the
 * previous one took. A converted file gets its modification time set and advances the job's
 * counter and random number. A failed file, including one whose step threw, reports zero time and
 * the loop goes on. Progress is finished with the converted count.
 */
#include "engine/worker.h"

#include <algorithm>
#include <exception>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/formats.h"
#include "engine/pipeline.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace kelvaro::engine {

namespace {

// Sets the modification time to whole seconds and leaves the access time.
void setModificationTime(const std::string& path, std::time_t seconds) {
  // UTIME_OMIT leaves the access time as it is, and the modification time gets zero nanoseconds;
  // utimensat's result is not checked.
  const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Memory that runs out inside a file's chain (or any other exception a step
// raises) fails that file; the run goes on with the next.
bool convertOne(const FileConverter& convert, WorkerRun& run, const StepBoundary& pause) {
  try {
    return convert(run.settings, run.job, run.font, pause);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void ApplyFileTimestamp(const Settings& settings, const Job& job) {
  switch (settings.Advanced.fileTimestamp) {
    case FileTimestamp::Original: {
      struct stat input {};
      if (stat(job.inputFile.c_str(), &input) == 0) {
        setModificationTime(job.outputFile, input.st_mtim.tv_sec);
      }
      break;
    }
    case FileTimestamp::Custom:
      setModificationTime(job.outputFile, platform::LocalToUtc(settings.Advanced.customTimestamp));
      break;
    default:
      break;
  }
}

int ConversionWorker(WorkerRun& run) {
  // Debug lines appear only when consoleMode is 1 and logLevel is exactly "DEBUG".
  const bool debug = run.job.consoleMode == 1 && run.job.logLevel == "DEBUG";
  const auto print = [&](std::string_view head, std::string_view tail) {
    if (debug && run.printLine) run.printLine(std::string(head) + std::string(tail));
  };
  const FileConverter convert = run.convert ? run.convert : FileConverter(ConvertFile);
  const auto now = [&] { return run.clockMs ? run.clockMs() : platform::MonotonicMs(); };
  const StepBoundary pause = [&run] {
    if (run.pause) run.pause->pass();
  };

  int32_t visited = 0;
  int32_t converted = 0;
  int64_t previousMs = 0;
  for (auto entry = run.inputFiles.begin(); entry != run.inputFiles.end(); ++entry) {
    // A stop asked for while the worker was held takes effect here.
    pause();
    if (!run.progress.running()) break;
    ++visited;
    run.job.inputFile = entry->first;
    run.job.subfolder = entry->second.subfolder;
    // previousMs is 0 for the first file and after a failed one.
    run.progress.beginFile(visited, run.job.inputFile, previousMs);
    print("Processing: ", run.job.inputFile);
    // The debug check skips reading the signature when print would drop the line anyway.
    if (debug) print("File Format: ", DetectFileSignature(run.job.inputFile));

    const int64_t started = now();
    if (convertOne(convert, run, pause)) {
      for (const std::string& line : run.job.carriedMetadata) print(line, "");
      print("[OK] Saving As: ", run.job.outputFile);
      ++converted;
      // A file done in 300 ms publishes 1000, one done in 2500 ms publishes 2500.
      previousMs = std::max(now() - started, kMinFileMs);
      run.job.randomNumber = platform::RandomInt(1, 99999);
      ++run.job.counter;
      // This runs after convert has set job.outputFile, which it stamps.
      ApplyFileTimestamp(run.settings, run.job);
    } else {
      previousMs = 0;
      print("[ERROR] Unable to convert the file!", "");
    }
  }

  run.progress.finish(converted);
  return 0;
}

}  // namespace kelvaro::engine
