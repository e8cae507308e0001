// Holding and stopping a batch from the front end: a held run waits at its
// step boundaries and before naming; a stopped one gives up the files in
// progress at their next boundary, names nothing more and leaves no trace of
// them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/batch_run.h"
#include "engine/jpeg_fixtures.h"
#include "engine/pipeline.h"
#include "engine/psd_writer.h"
#include "engine/work_estimate.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;
using support::makeJpegBytes;

class BatchStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPsdWriter();
    ApplyDefaults(settings, true);
    job.outputFolder = dir.file("out/");
    fs::create_directories(job.outputFolder);
    job.outputFormat = "psd";
    job.autoBpp = 1;
    for (int k = 0; k < 6; ++k) {
      files.push_back({dir.write("in/p" + std::to_string(k) + ".jpg", makeJpegBytes(120, 90)),
                       "", ""});
    }
  }

  // The names in the output folder, and the bytes of each.
  std::map<std::string, std::string> outputs() {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(job.outputFolder)) {
      found[entry.path().filename()] = support::readFile(entry.path());
    }
    return found;
  }

  support::TempDir dir{"batch-stop"};
  Settings settings;
  Job job;
  std::vector<BatchFile> files;
};

// Where the stop comes from: a step of the first file (its decoding done),
// the end of the first file, or a stop set while the run was held before it
// started. The first file's place in the run decides what stays.
TEST_F(BatchStopTest, AStopGivesUpTheFilesInProgressAndNamesNothingMore) {
  const std::string older = "an output from an earlier run";
  // A file that fails right after the first: once stopped, no failure is told either.
  std::vector<BatchFile> list = files;
  list.insert(list.begin() + 1, {dir.write("in/text.jpg", "not a photo"), "", ""});
  struct Case {
    const char* name;
    unsigned jobs;
    WatermarkType watermark;
    int stopAt;  // 0: first boundary of file 0; 1: file 0 named; 2: before the start
    std::set<std::string> written;
  };
  const Case cases[] = {
      {"in a step, one at a time", 1, WatermarkType::None, 0, {}},
      {"in a step, two at once", 2, WatermarkType::None, 0, {}},
      {"in a step, four at once", 4, WatermarkType::None, 0, {}},
      {"in a step, on the naming thread", 4, WatermarkType::Text, 0, {}},
      {"after the first file", 1, WatermarkType::None, 1, {"p0.psd"}},
      {"after the first file, four at once", 4, WatermarkType::None, 1, {"p0.psd"}},
      {"while held before the start", 2, WatermarkType::None, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    std::ofstream(job.outputFolder + "p3.psd") << older;
    settings.Watermark.doWatermark = c.watermark;
    std::unique_ptr<platform::WatermarkFont> font;
    if (c.watermark == WatermarkType::Text) {
      settings.Watermark.text = "W";
      font = platform::LoadWatermarkFont("Arial", 20, false, false, false, false);
      ASSERT_TRUE(font);
    }

    PauseGate gate;
    std::atomic<bool> stop{false};
    BatchRun batch(settings, job, list);
    batch.jobs = c.jobs;
    batch.font = font.get();
    batch.pause = &gate;
    batch.stop = &stop;
    std::mutex lock;
    std::vector<size_t> done;
    std::map<size_t, int> stepped;  // boundaries passed by each file
    batch.onStep = [&](size_t index) {
      std::lock_guard hold(lock);
      ++stepped[index];
      if (c.stopAt == 0 && index == 0) stop = true;
    };
    batch.onDone = [&](size_t index, const BatchFileResult& result) {
      EXPECT_TRUE(result.converted) << "told after the stop: " << list[index].path;
      std::lock_guard hold(lock);
      done.push_back(index);
      if (c.stopAt == 1) stop = true;
    };
    int32_t converted = -1;
    if (c.stopAt == 2) {
      const GateHold held(gate);
      std::thread runner([&] { converted = RunBatch(batch); });
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      stop = true;
      gate.release();
      runner.join();
    } else {
      converted = RunBatch(batch);
    }
    EXPECT_EQ(converted, static_cast<int32_t>(c.written.size()));
    EXPECT_EQ(done.size(), c.written.size()) << "a given up file was reported";
    // Nothing else in the folder: no file saved ahead got a name, no
    // temporary file stayed, and the older output is as it was.
    std::map<std::string, std::string> found = outputs();
    ASSERT_EQ(found.count("p3.psd"), 1u);
    EXPECT_EQ(found["p3.psd"], older);
    found.erase("p3.psd");
    std::set<std::string> names;
    for (const auto& [name, bytes] : found) names.insert(name);
    EXPECT_EQ(names, c.written);
    // A held run stopped before it went on: each thread gives up the file
    // it had claimed and claims no other; one thread alone stops at its first.
    if (c.stopAt == 2 || (c.stopAt == 0 && c.jobs == 1)) {
      EXPECT_LE(stepped.size(), c.jobs);
    }
    // The file in progress goes no further than the boundary of the stop.
    if (c.stopAt == 0) {
      EXPECT_EQ(stepped[0], 1);
    }
    if (c.stopAt == 2) {
      for (const auto& [index, steps] : stepped) EXPECT_EQ(steps, 1) << index;
    }
  }
}

TEST_F(BatchStopTest, AHeldRunWaitsAtItsBoundariesAndGoesOnWhenReleased) {
  for (const unsigned jobs : {1u, 3u}) {
    SCOPED_TRACE(jobs);
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    PauseGate gate;
    BatchRun batch(settings, job, files);
    batch.jobs = jobs;
    batch.pause = &gate;
    std::atomic<int> steps{0};
    std::atomic<int> done{0};
    batch.onStep = [&](size_t) { ++steps; };
    batch.onDone = [&](size_t, const BatchFileResult&) { ++done; };
    gate.hold();
    int32_t converted = 0;
    std::thread runner([&] { converted = RunBatch(batch); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Each thread at work reached its first boundary and waits there.
    EXPECT_GE(steps.load(), 1);
    EXPECT_LE(steps.load(), static_cast<int>(jobs));
    EXPECT_EQ(done.load(), 0);
    EXPECT_TRUE(outputs().empty());
    gate.release();
    runner.join();
    EXPECT_EQ(converted, 6);
    EXPECT_EQ(done.load(), 6);
    EXPECT_EQ(outputs().size(), 6u);
  }
}

// A file below a folder input goes into its subfolder below the output
// folder, which is made when the file is named: a stop at the file's last
// boundary, after its save, leaves no empty subfolder behind.
TEST_F(BatchStopTest, AStopLeavesNoSubfolderMadeForAFileNeverNamed) {
  for (const unsigned jobs : {1u, 2u}) {
    SCOPED_TRACE(jobs);
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    const std::vector<BatchFile> list = {
        {dir.write("in/s/q0.jpg", makeJpegBytes(120, 90)), dir.file("in/"), "s/"},
        {dir.write("in/s/q1.jpg", makeJpegBytes(120, 90)), dir.file("in/"), "s/"}};
    std::atomic<bool> stop{false};
    BatchRun batch(settings, job, list);
    batch.jobs = jobs;
    batch.stop = &stop;
    std::atomic<int> steps{0};
    batch.onStep = [&](size_t) {
      // The first file's boundary before its write.
      if (++steps == kStepBoundaries - 1) stop = true;
    };
    EXPECT_EQ(RunBatch(batch), 0);
    EXPECT_FALSE(fs::exists(job.outputFolder + "s")) << "an empty subfolder was left";
  }
}

// In a run that may be stopped every file passes the same boundaries, alone
// or beside others, the last two after its PSD is saved and after it is on
// the device: a stop during the save or the sync of a large photo still
// finds one before anything is named, and the phases of the bar match.
TEST_F(BatchStopTest, EachFilePassesEveryBoundaryTheLastAfterItsSave) {
  for (const size_t count : {size_t{1}, size_t{3}}) {
    SCOPED_TRACE(count);
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    BatchRun batch(settings, job, std::vector<BatchFile>(files.begin(), files.begin() + count));
    batch.jobs = 2;
    const std::atomic<bool> never{false};
    batch.stop = &never;
    std::mutex lock;
    std::map<size_t, int> stepped;
    batch.onStep = [&](size_t index) {
      std::lock_guard hold(lock);
      ++stepped[index];
    };
    ASSERT_EQ(RunBatch(batch), static_cast<int32_t>(count));
    for (size_t index = 0; index < count; ++index) {
      EXPECT_EQ(stepped[index], kStepBoundaries) << index;
    }
  }
}

}  // namespace
}  // namespace kelvaro::engine
