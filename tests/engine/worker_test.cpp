#include "engine/worker.h"

#include <algorithm>
#include <filesystem>
#include <new>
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
  void SetUp() override {
    InitPsdWriter();
    ApplyDefaults(settings, true);
    job.outputFolder = dir.path();
    job.outputFormat = "psd";
    job.autoBpp = 1;
    job.consoleMode = 1;
    job.counter = 1;
    job.randomNumber = 7;
    progress.running = 1;
  }

  void add(const std::string& path) { inputFiles[path] = InputFileEntry{1, ""}; }

  WorkerRun makeRun() {
    WorkerRun run{settings, job, inputFiles, progress, lock};
    run.printLine = [this](std::string_view line) { lines.emplace_back(line); };
    return run;
  }

  Progress snapshot() {
    std::lock_guard<std::mutex> hold(lock);
    return progress;
  }

  support::TempDir dir{"worker"};
  Settings settings;
  Job job;
  InputFileList inputFiles;
  Progress progress;
  std::mutex lock;
  std::vector<std::string> lines;
};

TEST_F(WorkerTest, AFailingMiddleFileIsVisitedButNotCountedAndDoesNotAdvanceTheTokens) {
  add(dir.write("a.jpg", support::makeJpegBytes(8, 8)));
  add(dir.write("b.jpg", "not a picture"));
  add(dir.write("c.jpg", support::makeJpegBytes(8, 8)));
  std::vector<Progress> seen;
  std::vector<int32_t> countersSeen;
  std::vector<int32_t> randomsSeen;
  WorkerRun run = makeRun();
  run.convert = [&](const Settings& s, Job& j, const platform::WatermarkFont* f) {
    seen.push_back(snapshot());
    countersSeen.push_back(j.counter);
    randomsSeen.push_back(j.randomNumber);
    return ConvertFile(s, j, f);
  };
  EXPECT_EQ(ConversionWorker(run), 0);

  const Progress end = snapshot();
  EXPECT_EQ(end.fileIndex, 3);
  EXPECT_EQ(end.convertedCount, 2);
  EXPECT_EQ(job.counter, 3);
  EXPECT_EQ(countersSeen, (std::vector<int32_t>{1, 2, 2}));
  // The first file uses the value the run started with; the failed second
  // one passes its fresh value on to the third unchanged.
  ASSERT_EQ(randomsSeen.size(), 3u);
  EXPECT_EQ(randomsSeen[0], 7);
  EXPECT_EQ(randomsSeen[2], randomsSeen[1]);
  for (int32_t value : {randomsSeen[1], job.randomNumber}) {
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 99999);
  }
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
  job.logLevel = "DEBUG";
  WorkerRun run = makeRun();
  run.clockMs = [] { return int64_t{0}; };
  run.convert = [&](const Settings&, Job& j, const platform::WatermarkFont*) -> bool {
    if (j.inputFile == dir.file("b.jpg")) throw std::bad_alloc();
    j.outputFile = j.inputFile + ".psd";
    return true;
  };
  ConversionWorker(run);
  EXPECT_EQ(snapshot().convertedCount, 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[ERROR] Unable to convert the file!"), 1);
}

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
    progress = Progress{};
    progress.running = 1;
    int64_t clock = 50000;
    int64_t publishedBeforeSecond = -1;
    WorkerRun run = makeRun();
    run.clockMs = [&] { return clock; };
    run.convert = [&](const Settings&, Job& j, const platform::WatermarkFont*) {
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
  run.convert = [&](const Settings&, Job&, const platform::WatermarkFont*) {
    ++started;
    std::lock_guard<std::mutex> hold(lock);
    progress.running = 0;
    return true;
  };
  ConversionWorker(run);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(snapshot().fileIndex, 1);
  EXPECT_EQ(snapshot().convertedCount, 1);
}

TEST_F(WorkerTest, AnEmptyListEndsAtOnce) {
  progress.convertedCount = 99;
  WorkerRun run = makeRun();
  EXPECT_EQ(ConversionWorker(run), 0);
  EXPECT_EQ(snapshot().convertedCount, 0);
  EXPECT_EQ(snapshot().fileIndex, 0);
}

TEST_F(WorkerTest, DebugLinesOnlyInAConsoleRunWithExactlyDebug) {
  add(dir.write("good.jpg", support::makeJpegBytes(8, 8)));
  add(dir.write("wrong.jpg", "\x89PNG\r\n\x1a\n...."));
  const std::vector<std::string> expected = {
      "Processing: " + dir.file("good.jpg"),
      "File Format: JPEG/JFIF",
      "ICC Profile: none",
      "Resolution: 72 x 72 dpi",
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
    fs::remove(dir.file("good.psd"));
    progress.running = 1;
    WorkerRun run = makeRun();
    ConversionWorker(run);
    EXPECT_EQ(lines, c.printed ? expected : std::vector<std::string>{});
  }
}

// Restores the time zone of the process when the test is over.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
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
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtim.tv_sec;
}

TEST_F(WorkerTest, TimestampModesGiveTheOutputItsModificationTime) {
  const TimeZone zone("Europe/Berlin");  // an offset, so local and UTC differ
  const std::string input = dir.write("photo.jpg", support::makeJpegBytes(8, 8));
  const std::time_t inputTime = 981173106;  // 2001-02-03 04:05:06 UTC
  const timespec times[2] = {{inputTime, 0}, {inputTime, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, input.c_str(), times, 0), 0);
  // 2020-06-15 12:00:00 on the local clock, 10:00:00 UTC in summer time.
  const LocalDate custom = 1592222400;
  const std::time_t customUtc = 1592215200;

  struct Case {
    int8_t mode;
    std::time_t expected;  // 0: the time of writing
  };
  for (const Case c : {Case{0, 0}, Case{1, inputTime}, Case{2, customUtc}, Case{7, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    settings.Advanced.fileTimestamp = c.mode;
    settings.Advanced.customTimestamp = custom;
    inputFiles.clear();
    add(input);
    progress.running = 1;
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

}  // namespace
}  // namespace kelvaro::engine
