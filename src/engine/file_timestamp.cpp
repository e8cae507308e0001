/*
 * Sets a converted file's modification time after it is written, either copied from the input file
 * or taken from a configured local time turned into UTC. The access time is kept, and a failed
 * call changes nothing.
 */
#include "engine/file_timestamp.h"

#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/clock.h"

namespace kelvaro::engine {

namespace {

// Sets the modification time to whole seconds and leaves the access time.
void setModificationTime(const std::string& path, std::time_t seconds) {
  // UTIME_OMIT in the first element keeps the access time. The second element gives whole seconds
  // with zero nanoseconds, so any fraction of a second in the input's time is dropped.
  const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

void ApplyFileTimestamp(const Settings& settings, const Job& job) {
  switch (settings.Advanced.fileTimestamp) {
    case FileTimestamp::Original: {
      struct stat input {};
      // A failed stat leaves the output's time as it was written.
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

}  // namespace kelvaro::engine
