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
#include "engine/output_plan.h"
#include "engine/photo_frame.h"
#include "engine/pipeline.h"
#include "platform/random.h"
#include "platform/system_room.h"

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
  bool skipped = false;       // its PSD exists, and the run skips such files
  bool holdsPicture = false;  // counted in Batch::holding_ and Batch::heldBytes_
  uint64_t peakBytes = 0;     // what its conversion may hold; 0 until known
  bool costing = false;       // a worker reads its header for peakBytes
};

// Thrown from a step boundary once the run is asked to stop: the file's
// work unwinds from there, letting go of everything it made.
struct GivenUp {};

// Files saved ahead that wait for their names hold no picture, only an open
// unnamed file; this many may wait, so that a slow file does not stop the
// workers behind it.
constexpr size_t kMaxWaitingForNames = 64;

// Each file between its claim and its name may hold two descriptors at
// once (its photo while it is read, its unnamed file); the writer, the
// libraries and the front end keep this many for themselves.
constexpr size_t kDescriptorsPerFile = 2;
constexpr size_t kDescriptorReserve = 16;

// Files claimed ahead of the writer, for the descriptors the process has
// left: never fewer than one.
size_t filesAheadFor(size_t freeDescriptors, size_t most) {
  if (freeDescriptors <= kDescriptorReserve) return 1;
  return std::clamp((freeDescriptors - kDescriptorReserve) / kDescriptorsPerFile, size_t{1}, most);
}

// Of the memory the system leaves, the pictures take three quarters: the
// rest stays for the program, its libraries and everything else running.
uint64_t memoryBudgetOf(const BatchRun& run) {
  if (run.memoryBudget != 0) return run.memoryBudget;
  const std::optional<uint64_t> room = platform::AvailableMemory();
  return room ? *room / 4 * 3 : UINT64_MAX;
}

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
    try {
      if (slots_.size() > 1) keepFreedMemory();
      if (!steppedHere && slots_.size() > 1) {
        budget_ = memoryBudgetOf(run_);
        ahead_ = filesAheadFor(platform::FreeDescriptors(), limit_ + kMaxWaitingForNames);
        workers.reserve(jobs);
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
    } catch (...) {
      fail(std::current_exception());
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
  // Ends the run as a stop does, keeping the first fault for the front end.
  void fail(std::exception_ptr fault) {
    std::lock_guard lock(mutex_);
    if (!run_.fault) run_.fault = std::move(fault);
    failed_ = true;
    changed_.notify_all();
  }

  // Whether the next file may be claimed: the pictures held, the files
  // ahead of the writer and the memory their conversions take allow it.
  // One picture is always allowed, however large.
  bool admits(const Slot& slot) const {
    return holding_ < limit_ && next_ < written_ + ahead_ &&
           (holding_ == 0 || (heldBytes_ <= budget_ && slot.peakBytes <= budget_ - heldBytes_));
  }

  // A file index for a worker, once the run has room for it; slots_.size()
  // when none is left. The file's header is read, outside the lock, for
  // what its conversion will take.
  size_t nextForWorker() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (next_ >= slots_.size() || stopped()) return slots_.size();
      Slot& slot = slots_[next_];
      if (slot.peakBytes == 0 && !slot.costing) {
        slot.costing = true;
        const size_t index = next_;
        lock.unlock();
        const uint64_t cost = peakBytesOf(index);
        lock.lock();
        slots_[index].peakBytes = cost;
        changed_.notify_all();
        continue;
      }
      if (slot.peakBytes != 0 && admits(slot)) break;
      changed_.wait(lock);
    }
    Slot& slot = slots_[next_];
    slot.holdsPicture = true;
    ++holding_;
    heldBytes_ += slot.peakBytes;
    return next_++;
  }

  uint64_t peakBytesOf(size_t index) const {
    try {
      const std::optional<PhotoFrame> frame = ReadPhotoFrame(run_.files[index].path);
      if (frame) return std::max<uint64_t>(ConversionPeakBytes(run_.settings, *frame), 1);
    } catch (const std::bad_alloc&) {
      // Taken as large: the file then waits until it runs nearly alone.
    }
    return kUnknownPeakBytes;
  }

  void letPictureGo(Slot& slot) {
    if (!slot.holdsPicture) return;
    slot.holdsPicture = false;
    --holding_;
    heldBytes_ -= slot.peakBytes;
  }

  // The writer's own claim when no worker runs.
  size_t claim(size_t index) {
    std::lock_guard lock(mutex_);
    next_ = index + 1;
    return index;
  }

  void prepareWhileAny() {
    try {
      for (size_t index = nextForWorker(); index < slots_.size(); index = nextForWorker()) {
        prepare(index, true);
      }
    } catch (...) {
      fail(std::current_exception());
    }
    // The writer may wait for a file that no worker will claim now.
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

  bool stopped() const { return failed_ || (run_.stop && run_.stop->load()); }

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

  // Whether a file stands under the output name already that the run
  // leaves alone: a file, not the photo itself and not one of this run.
  bool skipsFor(const std::string& outputFile, const std::string& inputFile) {
    if (!run_.skipExisting || StateOfOutput(outputFile, inputFile) != OutputState::Exists) {
      return false;
    }
    const std::optional<FileIdentity> there = fileIdentity(outputFile);
    std::lock_guard lock(mutex_);
    return !there || !writtenFiles_.contains(*there);
  }

  // A run that skips existing PSDs passes a file over before decoding it
  // where its name can be told from its path and header alone.
  bool skipsBeforeDecoding(Job& job) {
    if (!run_.skipExisting) return false;
    const NameBeforeRun name = OutputNameBeforeRun(run_.settings, job);
    if (!name.fixed || !skipsFor(name.outputFile, job.inputFile)) return false;
    job.outputFile = name.outputFile;
    return true;
  }

  void prepare(size_t index, bool inWorker) {
    Job job;
    std::optional<PreparedFile> prepared;
    bool givenUp = false;
    bool skipped = false;
    try {
      {
        std::lock_guard lock(mutex_);
        job = FileJob(run_, run_.job, index);
      }
      skipped = skipsBeforeDecoding(job);
      const StepBoundary boundary = boundaryOf(index);
      if (!skipped) prepared = PrepareFile(run_.settings, job, run_.font, boundary);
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
      prepared.reset();
      job.failure = FileFailure::OutOfMemory;
    } catch (const std::exception&) {
      prepared.reset();
      job.failure = FileFailure::ImageStep;
    }
    std::lock_guard lock(mutex_);
    Slot& slot = slots_[index];
    slot.job = std::move(job);
    slot.prepared = std::move(prepared);
    slot.givenUp = givenUp;
    slot.skipped = skipped;
    slot.ready = true;
    // A file written into its unnamed file, or failed, holds no picture.
    if (!slot.prepared || slot.prepared->writtenAhead()) letPictureGo(slot);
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
      // A fault may have left a claimed file unready for good.
      changed_.wait(lock, [&] {
        return slots_[index].ready || failed_ || (stopped() && next_ <= index);
      });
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
    result.skipped = slot.skipped;
    if (result.skipped) {
      // Passed over on a worker before decoding: an earlier file of the run
      // may have taken that name since, which makes it a name made twice.
      if (const auto there = fileIdentity(job.outputFile)) {
        std::lock_guard lock(mutex_);
        if (const auto earlier = writtenFiles_.find(*there); earlier != writtenFiles_.end()) {
          result.skipped = false;
          result.earlierInput = earlier->second;
          job.failure = FileFailure::NameMadeTwice;
        }
      }
    }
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
                                 if (earlier != writtenFiles_.end()) {
                                   result.earlierInput = earlier->second;
                                   return false;
                                 }
                                 result.skipped = skipsFor(name, job.inputFile);
                                 return !result.skipped;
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
    // What fails once the file has its name ends the run, but only after
    // the file is reported as converted.
    std::exception_ptr afterNaming;
    if (ok) {
      ++converted_;
      try {
        if (const auto written = fileIdentity(job.outputFile)) {
          std::lock_guard lock(mutex_);
          writtenFiles_.emplace(*written, job.inputFile);
        }
        for (const std::string& line : job.carriedMetadata) print(line, "");
        print("[OK] Saving As: ", job.outputFile);
        ApplyFileTimestamp(run_.settings, job);
      } catch (...) {
        afterNaming = std::current_exception();
      }
      job.randomNumber = platform::RandomInt(1, 99999);
      ++job.counter;
    } else if (result.skipped) {
      job.failure = FileFailure::None;
      print("[SKIPPED] The PSD exists: ", job.outputFile);
    } else {
      if (job.failure == FileFailure::None) job.failure = FileFailure::WriteFailed;
      print("[ERROR] Unable to convert the file!", "");
    }
    result.converted = ok;
    result.failure = ok || result.skipped ? FileFailure::None : job.failure;
    result.endedEarly = ok && job.endedEarly;
    // Lent to the result rather than copied: its report needs no memory.
    result.outputFile.swap(job.outputFile);
    if (run_.onDone) run_.onDone(index, result);
    job.outputFile.swap(result.outputFile);
    if (afterNaming) std::rethrow_exception(afterNaming);
    std::lock_guard lock(mutex_);
    // The run's job ends up as a run of one file after the other leaves it:
    // the last file's values and the counters moved on by every converted file.
    job.outputFolder = std::move(run_.job.outputFolder);
    job.inputBaseFolder = std::move(run_.job.inputBaseFolder);
    run_.job = std::move(job);
    slot.job = Job{};
    letPictureGo(slot);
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
  size_t ahead_ = 1;    // files claimed ahead of the writer
  size_t holding_ = 0;  // files claimed whose picture is still held
  uint64_t budget_ = UINT64_MAX;  // bytes the held pictures may take
  uint64_t heldBytes_ = 0;        // what they take
  std::atomic<bool> failed_ = false;  // a fault ended the run
  int32_t converted_ = 0;
  // The run's outputs by what they are, not by how their paths are spelled
  // ("out//a.psd", a link to the folder, another letter case on a file
  // system that ignores it), each with the input that wrote it. Written by
  // the writer under the lock; the writer reads it freely.
  std::map<FileIdentity, std::string> writtenFiles_;
};

}  // namespace

Job FileJob(const BatchRun& run, const Job& job, size_t index) {
  Job file = job;
  const BatchFile& batchFile = run.files[index];
  file.inputFile = batchFile.path;
  file.inputBaseFolder = batchFile.baseFolder;
  file.subfolder = batchFile.subfolder;
  if (index < run.outputFolders.size()) {
    // The file's own folder already holds its subfolder.
    file.outputFolder = run.outputFolders[index];
    file.subfolder.clear();
  }
  return file;
}

unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  unsigned count = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) count = static_cast<unsigned>(CPU_COUNT(&set));
  if (count == 0) count = std::thread::hardware_concurrency();
  return std::clamp(count, 1u, kMaxJobs);
}

int32_t RunBatch(BatchRun& run) {
  try {
    return Batch(run).run();
  } catch (...) {
    // Not even the run's records could be made.
    if (!run.fault) run.fault = std::current_exception();
    return 0;
  }
}

std::string DescribeFailure(const BatchFileResult& result) {
  std::string text(FailureWords(result.failure));
  if (result.failure == FileFailure::NameMadeTwice) {
    text += " (" + result.outputFile + " was written for " + result.earlierInput + ")";
  }
  return text;
}

}  // namespace kelvaro::engine
