/*
 * Clears a Job for a new run, keeping only its log level, then sets fresh run values.
 */
#include "engine/run_records.h"

#include "platform/random.h"

namespace kelvaro::engine {

void ResetRunState(Job& job, const std::string& programFolder) {
  // Saved first, since job = Job{} clears every field.
  std::string logLevel = std::move(job.logLevel);
  job = Job{};
  job.logLevel = std::move(logLevel);
  job.programFolder = programFolder;
  job.randomNumber = platform::RandomInt(1, 99999);
  job.counter = 1;
}

}  // namespace kelvaro::engine
