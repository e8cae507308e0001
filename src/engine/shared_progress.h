#pragma once
// What a batch has done so far, published by its threads and read by the
// front end watching it, behind one lock.
//
// Its measure of work is the expected cost of each phase of each file
// (engine/work_estimate.h), so that a file of many pixels weighs more than a
// small one: a file counts the costs of the phases it has passed, and all of
// them once the run is done with it. The sizes are read from the files'
// headers on a thread of its own while the run starts, so that the work of
// the whole run is known early; a file not yet weighed counts as the average
// of those that are. The time each phase took is measured, so a display can
// tell how far a phase under way has probably got.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/batch_run.h"
#include "engine/work_estimate.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// A file that was not converted as asked, for the end of a run.
struct FileOutcome {
  enum class Kind {
    Failed,      // not converted; reason: DescribeFailure
    EndedEarly,  // converted, but its data ended early: the rest of the picture is grey
    Skipped,     // not converted: its PSD existed and the run skips such files
  };
  Kind kind = Kind::Failed;
  std::string path;
  std::string reason;
};

// A file in the middle of a phase that costs something.
struct PhaseUnderWay {
  double cost = 0;      // expected, in cost units
  int64_t sinceMs = 0;  // when the file entered it, from the start of the run
};

struct BatchProgress {
  size_t done = 0;           // files the run is done with, in list order
  std::string nextFile;      // the file it names next or waits for; empty at the end
  int32_t converted = 0;
  int32_t failed = 0;
  int32_t warned = 0;        // converted with a warning
  int32_t skipped = 0;       // not converted, nothing failed: the PSD existed
  int64_t elapsedMs = 0;     // since the run started
  double workDone = 0;       // cost units of the phases passed, of all files
  double workTotal = 0;      // of the whole run; never below workDone
  bool allWeighed = false;   // workTotal holds no file counted at the average
  double msPerUnit = 0;      // measured over the phases timed so far; 0 before the first
  std::vector<PhaseUnderWay> underWay;
  std::vector<FileOutcome> outcomes;  // in list order; snapshot() only
};

// Milliseconds on a steady clock.
using MillisecondClock = std::function<int64_t()>;

class SharedProgress {
 public:
  // Starts weighing the files. Both files and settings must outlive this.
  SharedProgress(const std::vector<BatchFile>& files, const Settings& settings,
                 MillisecondClock clock = {});
  // Stops the weighing; its thread may still finish a read, on its own data.
  ~SharedProgress();
  SharedProgress(const SharedProgress&) = delete;
  SharedProgress& operator=(const SharedProgress&) = delete;

  BatchProgress snapshot();
  // The same without the outcomes, for the polls during a run.
  BatchProgress counts();

  // Any thread: file index passed a step boundary.
  void step(size_t index);
  // The naming thread, in list order: the run is done with file index.
  void done(size_t index, const BatchFileResult& result);

 private:
  struct FileWork {
    std::optional<PhotoSize> size;
    bool costed = false;  // its costs are fixed
    bool done = false;
    int passed = 0;          // boundaries passed
    int64_t phaseSince = 0;  // when it passed the last
    double phaseCost = 0;    // of the phase it is in
  };
  struct Weighing;

  void takeWeighed();
  void fixCosts(size_t index, std::optional<PhotoSize> size);
  void endPhase(FileWork& work, const PhaseCosts& costs, int64_t now);
  int64_t now() const;
  BatchProgress read(bool withOutcomes);

  const std::vector<BatchFile>& files_;
  const Settings& settings_;
  const MillisecondClock clock_;
  const int64_t started_;
  const double averageFileCost_;  // of a photo of ordinary size, before any is weighed
  std::shared_ptr<Weighing> weighing_;

  std::mutex lock_;
  std::vector<FileWork> work_;
  size_t taken_ = 0;  // files whose weighing was taken in
  size_t costed_ = 0;
  double costedTotal_ = 0;
  double workDone_ = 0;
  double timedMs_ = 0;
  double timedCost_ = 0;
  std::set<size_t> inFlight_;  // files past their first boundary, not yet done
  BatchProgress progress_;
};

}  // namespace kelvaro::engine
