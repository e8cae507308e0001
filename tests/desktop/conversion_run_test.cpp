// The window's run on its own thread: it keeps its records alive after the
// front end lets go, waits for an earlier run that still ends a step, and
// ends at once when stopped while it waits.
#include "desktop/conversion_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

namespace fs = std::filesystem;

// Holds every step boundary until released.
class Latch {
 public:
  StepObserver observer() {
    return [this](size_t) {
      std::unique_lock<std::mutex> guard(lock_);
      ++steps_;
      opened_.wait(guard, [this] { return open_; });
    };
  }
  void open() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      open_ = true;
    }
    opened_.notify_all();
  }
  int steps() {
    std::lock_guard<std::mutex> guard(lock_);
    return steps_;
  }

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  bool open_ = false;
  int steps_ = 0;
};

bool eventually(const std::function<bool()>& condition) {
  for (int k = 0; k < 1000; ++k) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class ConversionRunTest : public ::testing::Test {
 protected:
  ConversionRunTest() {
    ApplyDefaults(settings, false);
    job.outputFolder = dir.file("out/");
    fs::create_directories(job.outputFolder);
    job.outputFormat = "psd";
    job.autoBpp = 1;
    const std::string sample = std::string(KELVARO_SOURCE_DIR) + "/samples/sample.jpg";
    for (int k = 0; k < 2; ++k) {
      const std::string path = dir.file("in/" + std::to_string(k) + ".jpg");
      fs::create_directories(dir.file("in"));
      fs::copy_file(sample, path);
      files.push_back({path, "", ""});
    }
  }

  std::shared_ptr<ConversionRun> make(const StepObserver& observer = {}) {
    return std::make_shared<ConversionRun>(settings, job, files, nullptr, 2, observer);
  }

  support::TempDir dir{"conversion-run"};
  Settings settings;
  engine::Job job;
  std::vector<engine::BatchFile> files;
};

TEST_F(ConversionRunTest, ARunConvertsItsFilesAndMovesTheNumberingOn) {
  job.counter = 7;
  const auto run = make();
  ASSERT_TRUE(ConversionRun::Start(run));
  ASSERT_TRUE(eventually([&] { return run->ended(); }));
  EXPECT_EQ(run->counter(), 9);
  EXPECT_EQ(run->progress().snapshot().converted, 2);
  EXPECT_TRUE(eventually([] { return !ConversionThreadsRunning(); }));
}

// The front end lets go of a stopped run whose step goes on: the thread
// holds the records, writes nothing, and a later run waits for it; a later
// run stopped while it waits ends without a step.
TEST_F(ConversionRunTest, AStoppedRunEndsAloneAndALaterRunWaitsForIt) {
  Latch first;
  std::weak_ptr<ConversionRun> gone;
  {
    const auto run = make(first.observer());
    gone = run;
    ASSERT_TRUE(ConversionRun::Start(run));
    ASSERT_TRUE(eventually([&] { return first.steps() > 0; }));
    run->stop();
  }
  EXPECT_FALSE(gone.expired()) << "the thread let go of its records in a step";
  EXPECT_TRUE(ConversionThreadsRunning());

  Latch waiting;
  const auto stoppedWhileWaiting = make(waiting.observer());
  ASSERT_TRUE(ConversionRun::Start(stoppedWhileWaiting));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(stoppedWhileWaiting->ended());
  stoppedWhileWaiting->stop();
  EXPECT_TRUE(eventually([&] { return stoppedWhileWaiting->ended(); }));
  EXPECT_EQ(waiting.steps(), 0);

  Latch later;
  const auto next = make(later.observer());
  later.open();
  ASSERT_TRUE(ConversionRun::Start(next));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(later.steps(), 0) << "began before the stopped run ended";
  first.open();
  EXPECT_TRUE(eventually([&] { return gone.expired(); }));
  EXPECT_TRUE(eventually([&] { return next->ended(); }));
  EXPECT_GT(later.steps(), 0);
  // Only the later run's two photos were written.
  EXPECT_EQ(std::distance(fs::directory_iterator(job.outputFolder), fs::directory_iterator()), 2);
  EXPECT_TRUE(eventually([] { return !ConversionThreadsRunning(); }));
}

// A run told to skip keeps a PSD that stands under a file's name and counts
// the file as skipped; what ends a run outside any one file is kept in the
// words its end shows.
TEST_F(ConversionRunTest, ARunSkipsExistingPsdsWhenToldAndKeepsWhatEndedItEarly) {
  const std::string older = job.outputFolder + "0.psd";
  {
    std::ofstream(older) << "older";
  }
  const auto skipping = make();
  skipping->skipExisting();
  ASSERT_TRUE(ConversionRun::Start(skipping));
  ASSERT_TRUE(eventually([&] { return skipping->ended(); }));
  const engine::BatchProgress seen = skipping->progress().snapshot();
  EXPECT_EQ(seen.converted, 1);
  EXPECT_EQ(seen.skipped, 1);
  EXPECT_EQ(seen.failed, 0);
  EXPECT_EQ(fs::file_size(older), 5u);
  EXPECT_EQ(skipping->fault(), "");

  // Thrown past every file's own guard, as only the run's own work throws.
  const auto failing = make([](size_t) { throw 42; });
  ASSERT_TRUE(ConversionRun::Start(failing));
  ASSERT_TRUE(eventually([&] { return failing->ended(); }));
  EXPECT_EQ(failing->fault(), "unknown error");
  EXPECT_TRUE(eventually([] { return !ConversionThreadsRunning(); }));
}

TEST(FaultWords, SayWhatEndedTheRun) {
  struct Case {
    std::exception_ptr fault;
    const char* words;
  };
  const Case cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "out of memory"},
      {std::make_exception_ptr(std::runtime_error("the disk went away")), "the disk went away"},
      {std::make_exception_ptr(std::runtime_error("")), "unknown error"},
      {std::make_exception_ptr(42), "unknown error"},
  };
  for (const Case& c : cases) EXPECT_EQ(FaultWords(c.fault), c.words);
}

}  // namespace
}  // namespace kelvaro::desktop
