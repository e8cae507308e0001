#pragma once
// What a batch has done so far, published by its threads and read by the
// front end watching it, behind one lock. The bar's measure is the step
// unit: each step boundary a file passes counts one, up to
// kStepUnitsPerFile - 1, and a file the run is done with counts
// kStepUnitsPerFile whatever it passed.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/batch_run.h"

namespace kelvaro::engine {

// A file passes at most 12 step boundaries: after decoding, after each of
// the nine image steps (the watermark the last), after its save ahead and
// before its write.
inline constexpr int kStepUnitsPerFile = 13;

struct FailedFile {
  std::string path;
  std::string reason;  // DescribeFailure
};

struct BatchProgress {
  size_t done = 0;           // files the run is done with, in list order
  std::string nextFile;      // the file it names next or waits for; empty at the end
  int64_t stepUnits = 0;     // of all files
  int32_t converted = 0;
  std::vector<FailedFile> failed;  // in list order
};

class SharedProgress {
 public:
  explicit SharedProgress(const std::vector<BatchFile>& files);

  BatchProgress snapshot() const;
  // The same without the list of failed files, for the polls during a run.
  BatchProgress counts() const;

  // Any thread: file index passed a step boundary.
  void step(size_t index);
  // The naming thread, in list order: the run is done with file index.
  void done(size_t index, const BatchFileResult& result);

 private:
  mutable std::mutex lock_;
  const std::vector<BatchFile>& files_;
  std::vector<uint8_t> steps_;  // units counted for each file
  BatchProgress progress_;
};

}  // namespace kelvaro::engine
