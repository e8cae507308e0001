/*
 * Tests ConversionWorker, which walks an input list, converts each file and publishes progress
 * that the tests read mid-run through snapshot(). Each run is built by makeRun() from the
 * fixture's Settings, Job and input list and a fresh SharedProgress. Tests swap in the convert and
 * clockMs hooks to choose per-file outcomes and timing. A PauseGate and progress->stop() let the
 * test thread hold or halt the worker at the step boundaries that ConvertFile calls back. Output
 * goes to a temporary folder, where files are checked afterwards.
 */
#include "engine/worker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <new>
#include <thread>
#include <fstream>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "engine/jpeg_fixtures.h"
#include "engine/pipeline.h"
#include "engine/psd_writer.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;

class WorkerTest : public ::testing::Test {
 protected:
  // Runs before each test, so every run starts with counter 1 and random number 7. The first test
  // traces these values. Output is PSD in the temporary folder, in console mode.
  void SetUp() override {
    InitPsdWriter();
    ApplyDefaults(settings, true);
    job.outputFolder = dir.path();
    job.outputFormat = "psd";
    job.autoBpp = 1;
    job.consoleMode = 1;
    job.counter = 1;
    job.randomNumber = 7;
  }

  // Every input gets the same entry. When a test replaces convert, the path need not exist on
  // disk.
  void add(const std::string& path) { inputFiles[path] = InputFileEntry{1, ""}; }

  // Each run gets fresh progress, as a front end makes it.
  WorkerRun makeRun() {
    // Replacing the pointer destroys the previous run's progress. The run keeps only a reference
    // to *progress, so the fixture must own it for as long as the run lives.
    progress = std::make_unique<SharedProgress>();
    WorkerRun run{settings, job, inputFiles, *progress};
    // Collects printed lines so tests can compare the worker's output exactly.
    run.printLine = [this](std::string_view line) { lines.emplace_back(line); };
    return run;
  }

  // Can be called from inside a convert hook to see what the worker had published before that file
  // began.
  Progress snapshot() { return progress->snapshot(); }

  support::TempDir dir{"worker"};
  Settings settings;
  Job job;
  InputFileList inputFiles;
  std::unique_ptr<SharedProgress> progress;
  std::vector<std::string> lines;
};

// Runs a good file, a file that is not a picture, and a good file through the real ConvertFile.
// The failing middle file is still visited, so fileIndex reaches 3, but convertedCount is 2.
TEST_F(WorkerTest, AFailingMiddleFileIsVisitedButNotCountedAndDoesNotAdvanceTheTokens) {
  add(dir.write("a.jpg", support::makeJpegBytes(8, 8)));
  add(dir.write("b.jpg", "not a picture"));
  add(dir.write("c.jpg", support::makeJpegBytes(8, 8)));
  std::vector<Progress> seen;
  std::vector<int32_t> countersSeen;
  std::vector<int32_t> randomsSeen;
  WorkerRun run = makeRun();
  // Records the published progress and the job's tokens as each file starts, before the real
  // conversion runs.
  run.convert = [&](const Settings& s, Job& j, const platform::WatermarkFont* f,
                    const StepBoundary& between) {
    seen.push_back(snapshot());
    countersSeen.push_back(j.counter);
    randomsSeen.push_back(j.randomNumber);
    return ConvertFile(s, j, f, between);
  };
  EXPECT_EQ(ConversionWorker(run), 0);

  const Progress end = snapshot();
  EXPECT_EQ(end.fileIndex, 3);
  EXPECT_EQ(end.convertedCount, 2);
  EXPECT_EQ(job.counter, 3);
  // The counter goes from 1 to 2 after a.jpg. The failure of b.jpg leaves it at 2 for c.jpg, and
  // the success of c.jpg makes it 3.
  EXPECT_EQ(countersSeen, (std::vector<int32_t>{1, 2, 2}));
  // The first file uses the value the run started with; the failed second
  // one passes its fresh value on to the third unchanged.
  ASSERT_EQ(randomsSeen.size(), 3u);
  EXPECT_EQ(randomsSeen[0], 7);
  EXPECT_EQ(randomsSeen[2], randomsSeen[1]);
  // Both the refreshed value and the value left at the end must lie in 1..99999.
  for (int32_t value : {randomsSeen[1], job.randomNumber}) {
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 99999);
  }
  // lastFileMs is 0 before any file has run, at least kMinFileMs after a success, and 0 again
  // after a failure.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].lastFileMs, 0);
  EXPECT_GE(seen[1].lastFileMs, kMinFileMs);
  EXPECT_EQ(seen[2].lastFileMs, 0) << "the failed file's duration is 0";
  EXPECT_EQ(seen[2].currentFile, dir.file("c.jpg"));
  EXPECT_TRUE(fs::exists(dir.file("a.psd")));
  EXPECT_FALSE(fs::exists(dir.file("b.psd")));
  EXPECT_TRUE(fs::exists(dir.file("c.psd")));
}

// Memory that runs out inside one file's chain used to end the process
// from the worker thread (status 134); it fails that file only.
TEST_F(WorkerTest, MemoryRunningOutInAFileFailsThatFileAndTheRunGoesOn) {
  add(dir.file("a.jpg"));
  add(dir.file("b.jpg"));
  add(dir.file("c.jpg"));
  // DEBUG in console mode makes the error line print, so the failure can be counted in lines.
  job.logLevel = "DEBUG";
  WorkerRun run = makeRun();
  // The clock is pinned so that timing plays no part in the result.
  run.clockMs = [] { return int64_t{0}; };
  run.convert = [&](const Settings&, Job& j, const platform::WatermarkFont*,
                    const StepBoundary&) -> bool {
    // std::bad_alloc is thrown for the middle file only. The other two set an output path and
    // succeed, so two are counted and exactly one error line appears.
    if (j.inputFile == dir.file("b.jpg")) throw std::bad_alloc();
    j.outputFile = j.inputFile + ".psd";
    return true;
  };
  ConversionWorker(run);
  EXPECT_EQ(snapshot().convertedCount, 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[ERROR] Unable to convert the file!"), 1);
}

// The duration published for a finished file is raised to at least 1000 ms. Traced for the first
// case: the clock starts at 50000 and the first file moves it to 50200, a 200 ms file, so 1000 is
// seen when the second file starts. A 2500 ms file is published as 2500.
TEST_F(WorkerTest, AConvertedFileCountsAsAtLeastOneSecond) {
  struct Case {
    int64_t tookMs;
    int64_t publishedMs;
  };
  for (const Case c : {Case{200, 1000}, Case{999, 1000}, Case{2500, 2500}}) {
    SCOPED_TRACE(c.tookMs);
    inputFiles.clear();
    add("/first.jpg");
    add("/second.jpg");
    // Reset for each case, because the hooks capture these variables by reference.
    int64_t clock = 50000;
    int64_t publishedBeforeSecond = -1;
    WorkerRun run = makeRun();
    run.clockMs = [&] { return clock; };
    run.convert = [&](const Settings&, Job& j, const platform::WatermarkFont*,
                      const StepBoundary&) {
      // The value is read at the start of the second file, so it holds what the worker published
      // for the first.
      if (j.inputFile == "/second.jpg") publishedBeforeSecond = snapshot().lastFileMs;
      clock += c.tookMs;
      return true;
    };
    ConversionWorker(run);
    EXPECT_EQ(publishedBeforeSecond, c.publishedMs);
  }
}

TEST_F(WorkerTest, ClearingRunningFinishesTheFileInProgressAndStartsNoOther) {
  for (int i = 0; i < 10; ++i) add("/in/" + std::to_string(i) + ".jpg");
  int started = 0;
  WorkerRun run = makeRun();
  run.convert = [&](const Settings&, Job&, const platform::WatermarkFont*, const StepBoundary&) {
    ++started;
    // Stopping inside the first file lets that file finish and be counted, but no second file
    // starts out of the ten.
    progress->stop();
    return true;
  };
  ConversionWorker(run);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(snapshot().fileIndex, 1);
  EXPECT_EQ(snapshot().convertedCount, 1);
}

// With no inputs the worker returns 0 without touching the counters.
TEST_F(WorkerTest, AnEmptyListEndsAtOnce) {
  WorkerRun run = makeRun();
  EXPECT_EQ(ConversionWorker(run), 0);
  EXPECT_EQ(snapshot().convertedCount, 0);
  EXPECT_EQ(snapshot().fileIndex, 0);
}

// Debug lines are printed only when consoleMode is 1 and logLevel is exactly "DEBUG". The match is
// case-sensitive, and an empty level prints nothing either.
TEST_F(WorkerTest, DebugLinesOnlyInAConsoleRunWithExactlyDebug) {
  add(dir.write("good.jpg", support::makeJpegBytes(8, 8)));
  // The content is one the worker identifies as PNG despite the .jpg name, so conversion stops
  // after the format line with an error.
  add(dir.write("wrong.jpg", "\x89PNG\r\n\x1a\n...."));
  const std::vector<std::string> expected = {
      "Processing: " + dir.file("good.jpg"),
      "File Format: JPEG/JFIF",
      "ICC Profile: none",
      "Resolution: 72 x 72 dpi",
      "Exif: none",
      "XMP: none",
      "IPTC: none",
      "[OK] Saving As: " + dir.file("good.psd"),
      "Processing: " + dir.file("wrong.jpg"),
      "File Format: PNG",
      "[ERROR] Unable to convert the file!",
  };
  struct Case {
    int8_t consoleMode;
    const char* logLevel;
    bool printed;
  };
  for (const Case c : {Case{1, "DEBUG", true}, Case{1, "debug", false}, Case{0, "DEBUG", false},
                       Case{1, "", false}}) {
    SCOPED_TRACE(c.logLevel);
    job.consoleMode = c.consoleMode;
    job.logLevel = c.logLevel;
    lines.clear();
    // Each case starts without the output written by the case before it.
    fs::remove(dir.file("good.psd"));
    WorkerRun run = makeRun();
    ConversionWorker(run);
    EXPECT_EQ(lines, c.printed ? expected : std::vector<std::string>{});
  }
}

// Restores the time zone of the process when the test is over.
class TimeZone {
 public:
  // Saves any existing TZ, then sets the new one. tzset() makes the C library's local-time
  // conversions use it at once.
  explicit TimeZone(const char* zone) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Puts back the saved value, or removes TZ if there was none, then calls tzset() again so later
  // conversions see the restored zone.
  ~TimeZone() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

std::time_t modificationTime(const std::string& path) {
  // Zero-initialised, so a failed stat, whose result is not checked, yields 0.
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtim.tv_sec;
}

// Mode 0 and the out-of-range mode 7 both give the time of writing. Mode 1 copies the input's
// modification time, and mode 2 uses the custom local time converted to UTC.
TEST_F(WorkerTest, TimestampModesGiveTheOutputItsModificationTime) {
  const TimeZone zone("Europe/Berlin");  // an offset, so local and UTC differ
  const std::string input = dir.write("photo.jpg", support::makeJpegBytes(8, 8));
  const std::time_t inputTime = 981173106;  // 2001-02-03 04:05:06 UTC
  // The entries are access time then modification time. The nanoseconds on the modification time
  // are dropped, because only whole seconds are compared.
  const timespec times[2] = {{inputTime, 0}, {inputTime, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, input.c_str(), times, 0), 0);
  // 2020-06-15 12:00:00 on the local clock, 10:00:00 UTC in summer time.
  const LocalDate custom = 1592222400;
  // custom is read on the local clock, so mode 2 must convert it. The expected UTC value is 7200 s
  // earlier, the zone's summer offset.
  const std::time_t customUtc = 1592215200;

  struct Case {
    int8_t mode;
    std::time_t expected;  // 0: the time of writing
  };
  for (const Case c : {Case{0, 0}, Case{1, inputTime}, Case{2, customUtc}, Case{7, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    settings.Advanced.fileTimestamp = static_cast<FileTimestamp>(c.mode);
    settings.Advanced.customTimestamp = custom;
    inputFiles.clear();
    add(input);
    // Taken before the run so that the written time must fall between this and the time after the
    // run.
    const std::time_t before = std::time(nullptr);
    WorkerRun run = makeRun();
    ConversionWorker(run);
    const std::time_t written = modificationTime(dir.file("photo.psd"));
    if (c.expected == 0) {
      // File times come from a coarser clock that may trail time() a little.
      EXPECT_GE(written, before - 1);
      EXPECT_LE(written, std::time(nullptr));
    } else {
      EXPECT_EQ(written, c.expected);
    }
  }
}

// The first file waits inside convert until the test thread holds the gate. Its next step boundary
// must then block. Once the gate is released, each of the two files passes one counted step,
// giving 2.
TEST_F(WorkerTest, AHeldGateStopsTheWorkerBetweenStepsUntilReleased) {
  add("/in/a.jpg");
  add("/in/b.jpg");
  PauseGate gate;
  std::promise<void> started;
  std::promise<void> held;
  std::atomic<int> stepsAfterPause{0};
  WorkerRun run = makeRun();
  run.pause = &gate;
  run.convert = [&](const Settings&, Job& j, const platform::WatermarkFont*,
                    const StepBoundary& between) {
    if (j.inputFile == "/in/a.jpg") {
      started.set_value();
      held.get_future().wait();
    }
    between();
    ++stepsAfterPause;
    between();
    return true;
  };
  // The worker runs on its own thread because a held gate blocks it inside between().
  std::thread worker([&run] { ConversionWorker(run); });
  started.get_future().wait();
  gate.hold();
  held.set_value();
  // Gives the worker time to run past the gate if it ignored it. Nothing should have been counted,
  // and the second file must not have started.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(stepsAfterPause.load(), 0) << "the worker went past a held gate";
  EXPECT_EQ(snapshot().fileIndex, 1);
  gate.release();
  worker.join();
  EXPECT_EQ(stepsAfterPause.load(), 2);
  EXPECT_EQ(snapshot().convertedCount, 2);
}

// The gate is held while the first file is finishing, and the stop is asked for during the hold.
// After release, the first file completes and is counted, but the second is never started.
TEST_F(WorkerTest, AStopAskedForWhileHeldStartsNoFurtherFile) {
  add("/in/a.jpg");
  add("/in/b.jpg");
  PauseGate gate;
  std::promise<void> firstDone;
  WorkerRun run = makeRun();
  run.pause = &gate;
  run.convert = [&](const Settings&, Job& j, const platform::WatermarkFont*,
                    const StepBoundary& between) {
    // The gate is held as the first file ends; its last step boundary and the
    // top of the next turn both wait.
    if (j.inputFile == "/in/a.jpg") {
      gate.hold();
      firstDone.set_value();
    }
    between();
    return true;
  };
  std::thread worker([&run] { ConversionWorker(run); });
  firstDone.get_future().wait();
  // Lets the worker reach the held boundary before the stop is asked for.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  progress->stop();
  gate.release();
  worker.join();
  EXPECT_EQ(snapshot().fileIndex, 1);
  EXPECT_EQ(snapshot().convertedCount, 1);
}

// Runs the real ConvertFile with a 90-degree rotation and no font. The boundary callback checks
// that decoding happened before the first boundary and that the output file does not exist at any
// boundary.
TEST_F(WorkerTest, ARealFileCrossesTheStepBoundariesBeforeItIsWritten) {
  const std::string input = dir.write("photo.jpg", support::makeJpegBytes(16, 12));
  settings.Transform.rotation.doImageRotation = 1;
  settings.Transform.rotation.imageRotation = 90;
  job.inputFile = input;
  int calls = 0;
  bool decodedFirst = true;
  bool writtenEarly = false;
  ASSERT_TRUE(ConvertFile(settings, job, nullptr, [&] {
    // Only the first call checks sourceBpp. A value of 24 means the 8-bit RGB JPEG has already
    // been decoded.
    if (calls++ == 0) decodedFirst = job.sourceBpp == 24;
    writtenEarly = writtenEarly || fs::exists(dir.file("photo.psd"));
  }));
  EXPECT_TRUE(decodedFirst) << "the first boundary comes after decoding";
  EXPECT_FALSE(writtenEarly) << "every boundary comes before the write";
  EXPECT_GE(calls, 9) << "decoding, each step and the write each end at a boundary";
  EXPECT_TRUE(fs::exists(dir.file("photo.psd")));
}

}  // namespace
}  // namespace kelvaro::engine
