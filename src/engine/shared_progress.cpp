#include "engine/shared_progress.h"

namespace kelvaro::engine {

Progress SharedProgress::snapshot() const {
  std::lock_guard<std::mutex> hold(lock_);
  return progress_;
}

bool SharedProgress::running() const {
  std::lock_guard<std::mutex> hold(lock_);
  return progress_.running == 1;
}

void SharedProgress::stop() {
  std::lock_guard<std::mutex> hold(lock_);
  progress_.running = 0;
}

void SharedProgress::beginFile(int32_t index, const std::string& path, int64_t previousFileMs) {
  std::lock_guard<std::mutex> hold(lock_);
  progress_.fileIndex = index;
  progress_.currentFile = path;
  progress_.lastFileMs = previousFileMs;
}

void SharedProgress::finish(int32_t convertedCount) {
  std::lock_guard<std::mutex> hold(lock_);
  progress_.convertedCount = convertedCount;
}

}  // namespace kelvaro::engine
