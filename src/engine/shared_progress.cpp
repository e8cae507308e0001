#include "engine/shared_progress.h"

namespace kelvaro::engine {

SharedProgress::SharedProgress(const std::vector<BatchFile>& files)
    : files_(files), steps_(files.size(), 0) {
  if (!files_.empty()) progress_.nextFile = files_.front().path;
}

BatchProgress SharedProgress::snapshot() const {
  std::lock_guard<std::mutex> hold(lock_);
  return progress_;
}

BatchProgress SharedProgress::counts() const {
  std::lock_guard<std::mutex> hold(lock_);
  BatchProgress counts;
  counts.done = progress_.done;
  counts.nextFile = progress_.nextFile;
  counts.stepUnits = progress_.stepUnits;
  counts.converted = progress_.converted;
  return counts;
}

void SharedProgress::step(size_t index) {
  std::lock_guard<std::mutex> hold(lock_);
  if (index >= steps_.size() || steps_[index] >= kStepUnitsPerFile - 1) return;
  ++steps_[index];
  ++progress_.stepUnits;
}

void SharedProgress::done(size_t index, const BatchFileResult& result) {
  std::lock_guard<std::mutex> hold(lock_);
  if (index >= steps_.size()) return;
  progress_.stepUnits += kStepUnitsPerFile - steps_[index];
  steps_[index] = kStepUnitsPerFile;
  progress_.done = index + 1;
  progress_.nextFile = index + 1 < files_.size() ? files_[index + 1].path : std::string();
  if (result.converted) {
    ++progress_.converted;
  } else {
    progress_.failed.push_back({files_[index].path, DescribeFailure(result)});
  }
}

}  // namespace kelvaro::engine
