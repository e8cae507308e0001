// What ends a batch from outside any one file's conversion: a front end's
// callback that throws, or memory that runs out anywhere in the run's own
// work. The run ends there, as a stopped one does, with the fault for the
// front end to tell; it never takes the process down, and nothing it
// reports as written is missing.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <stdexcept>

#include "engine/batch_run.h"
#include "engine/child_process.h"
#include "engine/jpeg_fixtures.h"
#include "engine/psd_writer.h"
#include "support/temp_dir.h"

namespace {

// Allocations through operator new that may still succeed before one fails;
// below zero, none fails. One failure each time it is set.
std::atomic<long> allocationsBeforeFailure{-1};

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
      allocationsBeforeFailure.fetch_sub(1) == 0) {
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The libraries' own nothrow allocations are not failed: what they do when
// one fails is theirs, not the run's.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
// The compiler takes free() in a replaced operator delete for a mismatch;
// here new and delete are malloc and free throughout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
#pragma GCC diagnostic pop
void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;

class BatchFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPsdWriter();
    ApplyDefaults(settings, true);
    job.outputFolder = dir.file("out/");
    fs::create_directories(job.outputFolder);
    job.outputFormat = "psd";
    job.autoBpp = 1;
    job.consoleMode = 1;
    job.logLevel = "DEBUG";
    for (int k = 0; k < 4; ++k) {
      files.push_back({dir.write("in/p" + std::to_string(k) + ".jpg",
                                 support::makeJpegBytes(24 + 8 * k, 16)),
                       "", ""});
    }
  }

  std::set<std::string> outputs() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(job.outputFolder)) {
      names.insert(entry.path().filename());
    }
    return names;
  }

  support::TempDir dir{"batch-faults"};
  Settings settings;
  Job job;
  std::vector<BatchFile> files;
};

TEST_F(BatchFaultTest, ACallbackThatThrowsEndsTheRunWithItsFault) {
  enum class Thrower { OnStart, OnDone, PrintLine, OnStep };
  struct Case {
    const char* name;
    Thrower thrower;
    bool outOfMemory;                // bad_alloc, or another exception
    std::set<std::string> written;   // what stands in out/ afterwards
    bool fault;                      // the run ended with the fault
    bool standard = true;            // false: an exception of no standard kind
  };
  const Case cases[] = {
      {"before the second file is named", Thrower::OnStart, true, {"p0.psd"}, true},
      {"after the second file is named", Thrower::OnDone, true, {"p0.psd", "p1.psd"}, true},
      {"a debug line of the second file", Thrower::PrintLine, false, {"p0.psd"}, true},
      // A step boundary is inside the file's own work: that file fails.
      {"at a step of the second file", Thrower::OnStep, true, {"p0.psd", "p2.psd", "p3.psd"},
       false},
      // No file's guard knows it: it ends the run, which waits for no file
      // the throw left unfinished.
      {"at a step of the first file, of no standard kind", Thrower::OnStep, false, {}, true,
       false},
  };
  for (const unsigned jobs : {1u, 3u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", --jobs=" + std::to_string(jobs));
      fs::remove_all(job.outputFolder);
      fs::create_directories(job.outputFolder);
      BatchRun batch(settings, job, files);
      batch.jobs = jobs;
      const auto fault = [&c] {
        if (!c.standard) throw 42;
        if (c.outOfMemory) throw std::bad_alloc();
        throw std::runtime_error("the front end gave up");
      };
      std::vector<BatchFileResult> results(files.size());
      batch.onStart = [&](size_t index) {
        if (c.thrower == Thrower::OnStart && index == 1) fault();
      };
      batch.onDone = [&](size_t index, const BatchFileResult& result) {
        results[index] = result;
        if (c.thrower == Thrower::OnDone && index == 1) fault();
      };
      batch.printLine = [&](std::string_view line) {
        if (c.thrower == Thrower::PrintLine && line.find("p1.jpg") != std::string_view::npos) {
          fault();
        }
      };
      batch.onStep = [&](size_t index) {
        if (c.thrower == Thrower::OnStep && index == (c.standard ? 1u : 0u)) fault();
      };
      const int32_t converted = RunBatch(batch);
      EXPECT_EQ(outputs(), c.written);
      EXPECT_EQ(converted, static_cast<int32_t>(c.written.size()));
      ASSERT_EQ(static_cast<bool>(batch.fault), c.fault);
      if (c.fault) {
        try {
          std::rethrow_exception(batch.fault);
        } catch (const std::bad_alloc&) {
          EXPECT_TRUE(c.outOfMemory);
        } catch (const std::runtime_error&) {
          EXPECT_FALSE(c.outOfMemory);
        } catch (int) {
          EXPECT_FALSE(c.standard);
        }
      } else {
        EXPECT_EQ(results[1].failure, FileFailure::OutOfMemory);
      }
    }
  }
}

// One allocation fails, at each place of a run of four files on three
// workers in turn: the run never ends the process; what it reports
// converted is written, whole; and a PSD it wrote but could not report any
// more is whole too, and only where the run ended with its fault.
TEST_F(BatchFaultTest, AnAllocationThatFailsAnywhereEndsTheRunCleanly) {
  // The callbacks allocate nothing, so that only the run's own work fails.
  std::array<bool, 4> converted{};
  const auto runOnce = [&](BatchRun& batch) {
    batch.jobs = 3;
    batch.onDone = [&](size_t index, const BatchFileResult& r) { converted[index] = r.converted; };
    return RunBatch(batch);
  };
  const auto psdsWritten = [&] {
    std::map<std::string, std::string> psds;
    for (const auto& entry : fs::directory_iterator(job.outputFolder)) {
      psds[entry.path().filename()] = support::readFile(entry.path());
    }
    return psds;
  };
  // How many allocations a whole run makes, and what it writes.
  long made = 0;
  {
    BatchRun batch(settings, job, files);
    allocationsBeforeFailure = 1L << 40;
    EXPECT_EQ(runOnce(batch), 4);
    made = (1L << 40) - allocationsBeforeFailure.exchange(-1);
  }
  const std::map<std::string, std::string> whole = psdsWritten();
  ASSERT_EQ(whole.size(), 4u);
  ASSERT_GT(made, 0);
  const long step = std::max(1L, made / 200);
  for (long at = 0; at < made; at += step) {
    SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(made));
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    const auto ended = support::inChild([&] {
      converted.fill(false);
      BatchRun batch(settings, job, files);
      allocationsBeforeFailure = at;
      const int32_t count = runOnce(batch);
      allocationsBeforeFailure = -1;
      const std::map<std::string, std::string> psds = psdsWritten();
      size_t reported = 0;
      for (size_t k = 0; k < converted.size(); ++k) {
        if (!converted[k]) continue;
        ++reported;
        if (!psds.contains("p" + std::to_string(k) + ".psd")) return false;
      }
      for (const auto& [name, bytes] : psds) {
        if (!whole.contains(name) || whole.at(name) != bytes) return false;
      }
      return count == static_cast<int32_t>(reported) &&
             (batch.fault || psds.size() == reported);
    });
    EXPECT_EQ(ended, support::ChildResult::True);
  }
}

}  // namespace
}  // namespace kelvaro::engine
