#include "engine/batch_run.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include <malloc.h>
#include <sched.h>
#include <sys/stat.h>

#include "engine/file_timestamp.h"
#include "engine/formats.h"
#include "engine/pipeline.h"
#include "platform/random.h"

namespace kelvaro::engine {

namespace {

// Every file of a batch allocates and frees the same large blocks (the
// decoded picture, DevIL's block, the PSD), and by default the allocator
// hands freed memory back to the system at once, so the next file faults
// every page in again: for small photos that is a tenth of the work. Blocks
// up to the allocator's largest threshold, 32 MiB, stay in its heaps and
// freed memory is kept up to 64 MiB. Larger blocks are mapped and returned
// as before.
void keepFreedMemory() {
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

using FileIdentity = std::pair<dev_t, ino_t>;

// The device and inode of what stands at path; nothing when nothing does.
std::optional<FileIdentity> fileIdentity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

struct Slot {
  Job job;
  std::optional<PreparedFile> prepared;
  bool ready = false;
  bool givenUp = false;       // stopped at a step boundary
  bool holdsPicture = false;  // counted in Batch::holding_
};

// Thrown from a step boundary once the run is asked to stop: the file's
// work unwinds from there, letting go of everything it made.
struct GivenUp {};

// Files saved ahead that wait for their names hold no picture, only an open
// unnamed file; this many may wait, so that a slow file does not stop the
// workers behind it.
constexpr size_t kMaxWaitingForNames = 64;

class Batch {
 public:
  explicit Batch(BatchRun& run) : run_(run), slots_(run.files.size()) {}

  int32_t run() {
    // The text watermark shares one font and counts with %n% while it draws,
    // so its files go through the steps one at a time, on this thread.
    const bool steppedHere = run_.settings.Watermark.doWatermark == WatermarkType::Text;
    const unsigned jobs = std::clamp(run_.jobs, 1u, kMaxJobs);
    limit_ = jobs + 1;
    std::vector<std::thread> workers;
    if (slots_.size() > 1) keepFreedMemory();
    if (!steppedHere && slots_.size() > 1) {
      for (unsigned k = 0; k < jobs && k < slots_.size(); ++k) {
        try {
          workers.emplace_back([this] { prepareWhileAny(); });
        } catch (const std::system_error&) {
          break;  // the threads that started do the work
        }
      }
    }
    for (size_t index = 0; index < slots_.size(); ++index) {
      if (workers.empty()) {
        if (stopped()) break;
        prepare(claim(index), false);
      }
      if (!write(index)) break;
    }
    {
      // Stopped: workers waiting for room to claim a file leave.
      std::lock_guard lock(mutex_);
      changed_.notify_all();
    }
    for (std::thread& worker : workers) worker.join();
    return converted_;
  }

 private:
  // A file index for a worker, once the pictures held allow one more and
  // not too many files wait for their names; slots_.size() when none is
  // left.
  size_t nextForWorker() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] {
      return next_ >= slots_.size() || stopped() ||
             (holding_ < limit_ && next_ < written_ + limit_ + kMaxWaitingForNames);
    });
    if (next_ >= slots_.size() || stopped()) return slots_.size();
    slots_[next_].holdsPicture = true;
    ++holding_;
    return next_++;
  }

  // The writer's own claim when no worker runs.
  size_t claim(size_t index) {
    std::lock_guard lock(mutex_);
    next_ = index + 1;
    return index;
  }

  void prepareWhileAny() {
    for (size_t index = nextForWorker(); index < slots_.size(); index = nextForWorker()) {
      prepare(index, true);
    }
    // The writer may wait for a file that no worker will claim now.
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

  bool stopped() const { return run_.stop && run_.stop->load(); }

  // Where a held run waits; a stopped one gives the file up.
  void passGate() {
    if (run_.pause) run_.pause->pass();
    if (stopped()) throw GivenUp{};
  }

  StepBoundary boundaryOf(size_t index) {
    return [this, index] {
      if (run_.onStep) run_.onStep(index);
      passGate();
    };
  }

  void prepare(size_t index, bool inWorker) {
    Job job;
    {
      std::lock_guard lock(mutex_);
      job = run_.job;
    }
    const BatchFile& file = run_.files[index];
    job.inputFile = file.path;
    job.inputBaseFolder = file.baseFolder;
    job.subfolder = file.subfolder;
    if (index < run_.outputFolders.size()) {
      // The file's own folder already holds its subfolder.
      job.outputFolder = run_.outputFolders[index];
      job.subfolder.clear();
    }
    std::optional<PreparedFile> prepared;
    bool givenUp = false;
    const StepBoundary boundary = boundaryOf(index);
    try {
      prepared = PrepareFile(run_.settings, job, run_.font, boundary);
      // A worker saves the picture too: DevIL's saves, one at a time, then
      // run beside the other files' steps instead of holding up the writer.
      // A run that may be stopped saves it here as well, so that a stop
      // during the save, the longest part of a large file, still finds a
      // boundary after it, before anything is named. Otherwise a file on
      // this thread streams into its file, never held in memory twice.
      if (prepared && (inWorker || run_.stop)) {
        const FolderAhead folder = run_.stop ? FolderAhead::OnlyExisting : FolderAhead::Make;
        if (!SaveAhead(run_.settings, job, *prepared, folder)) prepared.reset();
        else boundary();
      }
    } catch (const GivenUp&) {
      prepared.reset();
      givenUp = true;
    } catch (const std::bad_alloc&) {
      job.failure = FileFailure::OutOfMemory;
    } catch (const std::exception&) {
      job.failure = FileFailure::ImageStep;
    }
    std::lock_guard lock(mutex_);
    Slot& slot = slots_[index];
    slot.job = std::move(job);
    slot.prepared = std::move(prepared);
    slot.givenUp = givenUp;
    slot.ready = true;
    // A file written into its unnamed file, or failed, holds no picture.
    if (slot.holdsPicture && (!slot.prepared || slot.prepared->unnamed)) {
      slot.holdsPicture = false;
      --holding_;
    }
    changed_.notify_all();
  }

  void print(std::string_view head, std::string_view tail) {
    if (debug_ && run_.printLine) run_.printLine(std::string(head) + std::string(tail));
  }

  // Names file index, or tells why it failed; false once the run is
  // stopped, which names nothing more.
  bool write(size_t index) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return slots_[index].ready || (stopped() && next_ <= index); });
    }
    Slot& slot = slots_[index];
    if (!slot.ready || slot.givenUp) return false;
    try {
      passGate();
    } catch (const GivenUp&) {
      return false;
    }
    Job& job = slot.job;
    if (run_.onStart) run_.onStart(index);
    print("Processing: ", job.inputFile);
    if (debug_) print("File Format: ", DetectFileSignature(job.inputFile));

    BatchFileResult result;
    {
      std::lock_guard lock(mutex_);
      job.counter = run_.job.counter;
      job.randomNumber = run_.job.randomNumber;
    }
    bool ok = false;
    if (slot.prepared) {
      try {
        ok = WritePreparedFile(run_.settings, job, *slot.prepared, boundaryOf(index),
                               [&](const std::string& name) {
                                 const auto there = fileIdentity(name);
                                 const auto earlier =
                                     there ? writtenFiles_.find(*there) : writtenFiles_.end();
                                 if (earlier == writtenFiles_.end()) return true;
                                 result.earlierInput = earlier->second;
                                 return false;
                               });
      } catch (const GivenUp&) {
        slot.prepared.reset();
        return false;
      } catch (const std::bad_alloc&) {
        job.failure = FileFailure::OutOfMemory;
      } catch (const std::exception&) {
        job.failure = FileFailure::WriteFailed;
      }
    }
    slot.prepared.reset();
    if (ok) {
      for (const std::string& line : job.carriedMetadata) print(line, "");
      print("[OK] Saving As: ", job.outputFile);
      if (const auto written = fileIdentity(job.outputFile)) {
        writtenFiles_.emplace(*written, job.inputFile);
      }
      ++converted_;
      ApplyFileTimestamp(run_.settings, job);
      job.randomNumber = platform::RandomInt(1, 99999);
      ++job.counter;
    } else {
      if (job.failure == FileFailure::None) job.failure = FileFailure::WriteFailed;
      print("[ERROR] Unable to convert the file!", "");
    }
    result.converted = ok;
    result.failure = ok ? FileFailure::None : job.failure;
    result.endedEarly = ok && job.endedEarly;
    result.outputFile = job.outputFile;
    if (run_.onDone) run_.onDone(index, result);
    std::lock_guard lock(mutex_);
    // The run's job ends up as a run of one file after the other leaves it:
    // the last file's values and the counters moved on by every converted file.
    job.outputFolder = std::move(run_.job.outputFolder);
    job.inputBaseFolder = std::move(run_.job.inputBaseFolder);
    run_.job = std::move(job);
    slot.job = Job{};
    if (slot.holdsPicture) {
      slot.holdsPicture = false;
      --holding_;
    }
    written_ = index + 1;
    changed_.notify_all();
    return true;
  }

  BatchRun& run_;
  const bool debug_ = run_.job.consoleMode == 1 && run_.job.logLevel == "DEBUG";
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t next_ = 0;
  size_t written_ = 0;
  size_t limit_ = 2;    // pictures held at once: the workers' and one waiting
  size_t holding_ = 0;  // files claimed whose picture is still held
  int32_t converted_ = 0;
  // The run's outputs by what they are, not by how their paths are spelled
  // ("out//a.psd", a link to the folder, another letter case on a file
  // system that ignores it), each with the input that wrote it.
  std::map<FileIdentity, std::string> writtenFiles_;
};

}  // namespace

unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned count = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) count = static_cast<unsigned>(CPU_COUNT(&set));
  if (count == 0) count = std::thread::hardware_concurrency();
  return std::clamp(count, 1u, kMaxJobs);
}

int32_t RunBatch(BatchRun& run) { return Batch(run).run(); }

std::string DescribeFailure(const BatchFileResult& result) {
  std::string text(FailureWords(result.failure));
  if (result.failure == FileFailure::NameMadeTwice) {
    text += " (" + result.outputFile + " was written for " + result.earlierInput + ")";
  }
  return text;
}

}  // namespace kelvaro::engine
