#include "engine/shared_progress.h"

#include <atomic>
#include <chrono>
#include <numeric>
#include <system_error>
#include <thread>

namespace kelvaro::engine {

namespace {

// A photo of 12 million pixels stands for a file not yet weighed while no
// file is.
constexpr PhotoSize kOrdinaryPhoto{4000, 3000};

double sum(const PhaseCosts& costs) { return std::accumulate(costs.begin(), costs.end(), 0.0); }

}  // namespace

// The sizes read so far, which the weighing thread owns with the progress:
// the thread publishes sizes[0 .. weighed) and never touches them again.
struct SharedProgress::Weighing {
  std::vector<std::string> paths;
  std::vector<std::optional<PhotoSize>> sizes;
  std::atomic<size_t> weighed{0};
  std::atomic<bool> stop{false};
};

SharedProgress::SharedProgress(const std::vector<BatchFile>& files, const Settings& settings,
                               MillisecondClock clock)
    : files_(files),
      settings_(settings),
      clock_(std::move(clock)),
      started_(now()),
      averageFileCost_(sum(EstimatePhaseCosts(settings, kOrdinaryPhoto))),
      weighing_(std::make_shared<Weighing>()),
      work_(files.size()) {
  if (!files_.empty()) progress_.nextFile = files_.front().path;
  weighing_->sizes.resize(files.size());
  weighing_->paths.reserve(files.size());
  for (const BatchFile& file : files) weighing_->paths.push_back(file.path);
  try {
    // Detached: a read that hangs (a share gone away) holds up nobody.
    std::thread([weighing = weighing_] {
      for (size_t index = 0; index < weighing->paths.size() && !weighing->stop; ++index) {
        weighing->sizes[index] = ReadPhotoSize(weighing->paths[index]);
        weighing->weighed.store(index + 1, std::memory_order_release);
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread: each file is weighed when it passes its first boundary.
  }
}

SharedProgress::~SharedProgress() { weighing_->stop = true; }

int64_t SharedProgress::now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SharedProgress::fixCosts(size_t index, std::optional<PhotoSize> size) {
  FileWork& work = work_[index];
  if (work.costed) return;
  work.size = size;
  work.costed = true;
  ++costed_;
  costedTotal_ += sum(EstimatePhaseCosts(settings_, size));
}

void SharedProgress::takeWeighed() {
  const size_t weighed = weighing_->weighed.load(std::memory_order_acquire);
  for (; taken_ < weighed; ++taken_) fixCosts(taken_, weighing_->sizes[taken_]);
}

void SharedProgress::endPhase(FileWork& work, const PhaseCosts& costs, int64_t now) {
  const double cost = costs[static_cast<size_t>(work.passed)];
  workDone_ += cost;
  // The first phase starts before anything is heard of the file.
  if (work.passed > 0 && cost > 0) {
    timedMs_ += static_cast<double>(now - work.phaseSince);
    timedCost_ += cost;
  }
  ++work.passed;
  work.phaseSince = now;
  work.phaseCost = work.passed < kFilePhases ? costs[static_cast<size_t>(work.passed)] : 0;
}

void SharedProgress::step(size_t index) {
  bool weighed = true;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (index >= work_.size() || work_[index].done) return;
    takeWeighed();
    weighed = work_[index].costed;
  }
  // The file was just decoded: its header is at hand.
  const std::optional<PhotoSize> size =
      weighed ? std::nullopt : ReadPhotoSize(files_[index].path);
  std::lock_guard<std::mutex> hold(lock_);
  takeWeighed();
  fixCosts(index, size);
  FileWork& work = work_[index];
  // A file never counts all its work before the run is done with it.
  if (work.done || work.passed >= kStepBoundaries) return;
  endPhase(work, EstimatePhaseCosts(settings_, work.size), now());
  inFlight_.insert(index);
}

void SharedProgress::done(size_t index, const BatchFileResult& result) {
  std::lock_guard<std::mutex> hold(lock_);
  if (index >= work_.size() || work_[index].done) return;
  takeWeighed();
  // Not weighed yet and not a step taken: it failed before its first.
  fixCosts(index, std::nullopt);
  FileWork& work = work_[index];
  const PhaseCosts costs = EstimatePhaseCosts(settings_, work.size);
  const int64_t at = now();
  while (work.passed < kFilePhases) endPhase(work, costs, at);
  work.done = true;
  inFlight_.erase(index);

  progress_.done = index + 1;
  progress_.nextFile = index + 1 < files_.size() ? files_[index + 1].path : std::string();
  const std::string& path = files_[index].path;
  if (result.skipped) {
    ++progress_.skipped;
    progress_.outcomes.push_back({FileOutcome::Kind::Skipped, path, {}});
    return;
  }
  if (!result.converted) {
    ++progress_.failed;
    progress_.outcomes.push_back({FileOutcome::Kind::Failed, path, DescribeFailure(result)});
    return;
  }
  ++progress_.converted;
  if (result.endedEarly) {
    ++progress_.warned;
    progress_.outcomes.push_back({FileOutcome::Kind::EndedEarly, path, {}});
  }
}

BatchProgress SharedProgress::read(bool withOutcomes) {
  std::lock_guard<std::mutex> hold(lock_);
  takeWeighed();
  BatchProgress seen;
  seen.done = progress_.done;
  seen.nextFile = progress_.nextFile;
  seen.converted = progress_.converted;
  seen.failed = progress_.failed;
  seen.warned = progress_.warned;
  seen.skipped = progress_.skipped;
  if (withOutcomes) seen.outcomes = progress_.outcomes;
  const int64_t at = now();
  seen.elapsedMs = at - started_;
  seen.workDone = workDone_;
  const size_t unweighed = work_.size() - costed_;
  const double average = costed_ > 0 ? costedTotal_ / static_cast<double>(costed_)
                                     : averageFileCost_;
  seen.workTotal = std::max(costedTotal_ + static_cast<double>(unweighed) * average, workDone_);
  seen.allWeighed = unweighed == 0;
  seen.msPerUnit = timedCost_ > 0 ? timedMs_ / timedCost_ : 0;
  for (const size_t index : inFlight_) {
    const FileWork& work = work_[index];
    if (work.phaseCost > 0) seen.underWay.push_back({work.phaseCost, work.phaseSince - started_});
  }
  return seen;
}

BatchProgress SharedProgress::snapshot() { return read(true); }

BatchProgress SharedProgress::counts() { return read(false); }

}  // namespace kelvaro::engine
