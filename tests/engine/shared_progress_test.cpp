// What a run publishes for the front end that watches it: its work weighed
// by the files' pixels, the phases under way and how fast they go, the
// counts, and every file that failed or came with a warning.
#include "engine/shared_progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

#include "engine/jpeg_fixtures.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

double total(const PhaseCosts& costs) { return std::accumulate(costs.begin(), costs.end(), 0.0); }

BatchFileResult converted(bool endedEarly = false) {
  BatchFileResult result;
  result.converted = true;
  result.endedEarly = endedEarly;
  return result;
}

BatchFileResult failed(FileFailure failure) {
  BatchFileResult result;
  result.failure = failure;
  return result;
}

class SharedProgressTest : public ::testing::Test {
 protected:
  // Photos of these sizes, in list order: small ones whose headers claim
  // the size, which is all that is read of them.
  void photos(std::initializer_list<PhotoSize> sizes) {
    for (const PhotoSize size : sizes) {
      const std::string name = "in/" + std::to_string(files.size()) + ".jpg";
      const std::string bytes = support::withClaimedSize(
          support::makeJpegBytes(8, 8), static_cast<uint16_t>(size.width),
          static_cast<uint16_t>(size.height));
      files.push_back({dir.write(name, bytes), "", ""});
    }
  }

  double cost(PhotoSize size) { return total(EstimatePhaseCosts(settings, size)); }

  // Waits until every file is weighed.
  BatchProgress weighed(SharedProgress& progress) {
    for (int k = 0; k < 500; ++k) {
      const BatchProgress seen = progress.counts();
      if (seen.allWeighed) return seen;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the files were never weighed";
    return progress.counts();
  }

  support::TempDir dir{"shared-progress"};
  Settings settings;
  std::vector<BatchFile> files;
  std::atomic<int64_t> clock{1000};
  MillisecondClock fakeClock = [this] { return clock.load(); };
};

// A large photo weighs as many small ones: the time left of a run of small
// files before two large ones is not the time of the small ones.
TEST_F(SharedProgressTest, TheRunsWorkWeighsEachFileByItsPixels) {
  photos({{400, 300}, {400, 300}, {6000, 4000}, {6000, 4000}});
  SharedProgress progress(files, settings, fakeClock);
  BatchProgress seen = weighed(progress);
  const double small = cost({400, 300});
  const double large = cost({6000, 4000});
  EXPECT_DOUBLE_EQ(seen.workTotal, 2 * small + 2 * large);
  EXPECT_EQ(seen.workDone, 0);
  progress.done(0, converted());
  progress.done(1, converted());
  seen = progress.counts();
  EXPECT_DOUBLE_EQ(seen.workDone, 2 * small);
  EXPECT_LT(seen.workDone * 10, seen.workTotal);
}

// The phases a file passes count their costs, no more phases than a file
// has, however often it steps; all of them once the run is done with it.
TEST_F(SharedProgressTest, AFileCountsThePhasesItPassedAndAllOnceDone) {
  settings.Transform.rotation = {1, RotationType::Simple, 33, "000000"};
  photos({{4000, 3000}, {400, 300}});
  SharedProgress progress(files, settings, fakeClock);
  const PhaseCosts costs = EstimatePhaseCosts(settings, PhotoSize{4000, 3000});
  progress.step(0);  // decoded
  EXPECT_DOUBLE_EQ(progress.counts().workDone, costs[0]);
  progress.step(0);  // turned
  EXPECT_DOUBLE_EQ(progress.counts().workDone, costs[0] + costs[1]);
  for (int k = 0; k < 40; ++k) progress.step(0);
  const double whole = total(costs);
  EXPECT_DOUBLE_EQ(progress.counts().workDone,
                   std::accumulate(costs.begin(), costs.begin() + kStepBoundaries, 0.0));
  progress.done(0, converted());
  EXPECT_DOUBLE_EQ(progress.counts().workDone, whole);
  // Steps of a file the run is done with change nothing.
  progress.step(0);
  EXPECT_DOUBLE_EQ(progress.counts().workDone, whole);
  EXPECT_EQ(progress.counts().done, 1u);
}

// Each phase is timed from the boundary before it; a phase that costs
// something and is under way is told with its cost and its start.
TEST_F(SharedProgressTest, PhasesAreTimedAndThoseUnderWayAreTold) {
  settings.Transform.rotation = {1, RotationType::Simple, 33, "000000"};
  photos({{4000, 3000}, {4000, 3000}});
  SharedProgress progress(files, settings, fakeClock);
  const PhaseCosts costs = EstimatePhaseCosts(settings, PhotoSize{4000, 3000});
  BatchProgress seen = progress.counts();
  EXPECT_EQ(seen.msPerUnit, 0) << "nothing timed yet";
  EXPECT_TRUE(seen.underWay.empty());

  clock = 1500;
  progress.step(0);  // decoded: its start is not known, so it is not timed
  seen = progress.counts();
  EXPECT_EQ(seen.elapsedMs, 500);
  EXPECT_EQ(seen.msPerUnit, 0);
  ASSERT_EQ(seen.underWay.size(), 1u);
  EXPECT_DOUBLE_EQ(seen.underWay[0].cost, costs[1]);
  EXPECT_EQ(seen.underWay[0].sinceMs, 500);

  clock = 1500 + static_cast<int64_t>(costs[1] * 3);
  progress.step(0);  // turned, at three milliseconds a unit
  seen = progress.counts();
  EXPECT_NEAR(seen.msPerUnit, 3, 0.01);
  // Phases without work (here the image steps left off) are not under way.
  for (int k = 0; k < 8; ++k) progress.step(0);
  ASSERT_EQ(progress.counts().underWay.size(), 1u);
  EXPECT_DOUBLE_EQ(progress.counts().underWay[0].cost, costs[10]);  // the save
  progress.done(0, converted());
  EXPECT_TRUE(progress.counts().underWay.empty());
}

TEST_F(SharedProgressTest, TheOutcomesListFailuresWarningsAndSkipsInListOrder) {
  photos({{40, 30}, {40, 30}, {40, 30}, {40, 30}, {40, 30}});
  SharedProgress progress(files, settings, fakeClock);
  EXPECT_EQ(progress.counts().nextFile, files[0].path);
  BatchFileResult twice = failed(FileFailure::NameMadeTwice);
  twice.outputFile = "/out/a.psd";
  twice.earlierInput = "/in/a.jpg";
  progress.done(0, converted());
  progress.done(1, twice);
  progress.done(2, converted(true));
  EXPECT_EQ(progress.counts().nextFile, files[3].path);
  progress.done(3, failed(FileFailure::NotJpeg));
  // Skipped for its existing PSD: neither converted nor failed.
  BatchFileResult skipped;
  skipped.skipped = true;
  progress.done(4, skipped);
  const BatchProgress seen = progress.snapshot();
  EXPECT_EQ(seen.done, 5u);
  EXPECT_EQ(seen.nextFile, "");
  EXPECT_EQ(seen.converted, 2);
  EXPECT_EQ(seen.failed, 2);
  EXPECT_EQ(seen.warned, 1);
  EXPECT_EQ(seen.skipped, 1);
  EXPECT_DOUBLE_EQ(seen.workDone, seen.workTotal);
  using Kind = FileOutcome::Kind;
  ASSERT_EQ(seen.outcomes.size(), 4u);
  EXPECT_EQ(seen.outcomes[0].kind, Kind::Failed);
  EXPECT_EQ(seen.outcomes[0].path, files[1].path);
  EXPECT_EQ(seen.outcomes[0].reason, "a name made twice (/out/a.psd was written for /in/a.jpg)");
  EXPECT_EQ(seen.outcomes[1].kind, Kind::EndedEarly);
  EXPECT_EQ(seen.outcomes[1].path, files[2].path);
  EXPECT_EQ(seen.outcomes[2].reason, "not a JPEG");
  EXPECT_EQ(seen.outcomes[3].kind, Kind::Skipped);
  EXPECT_EQ(seen.outcomes[3].path, files[4].path);
  // The polls' copy leaves the list out, and only the list.
  const BatchProgress counts = progress.counts();
  EXPECT_TRUE(counts.outcomes.empty());
  EXPECT_EQ(counts.failed, 2);
  EXPECT_EQ(counts.warned, 1);
  EXPECT_EQ(counts.skipped, 1);
  EXPECT_EQ(counts.workDone, seen.workDone);
}

// Every file is weighed, ahead of the run; a file that is no photo, or is
// gone, weighs next to nothing. Until a long list is weighed its total
// holds the files not yet weighed at an average.
TEST_F(SharedProgressTest, EveryFileIsWeighedAheadAndNoPhotoWeighsNextToNothing) {
  photos({{400, 300}});
  files.push_back({dir.write("in/text.jpg", "no photo"), "", ""});
  files.push_back({dir.file("in/gone.jpg"), "", ""});
  SharedProgress progress(files, settings, fakeClock);
  const BatchProgress seen = weighed(progress);
  EXPECT_DOUBLE_EQ(seen.workTotal,
                   cost({400, 300}) + 2 * total(EstimatePhaseCosts(settings, std::nullopt)));

  std::vector<BatchFile> many(20000, files[0]);
  SharedProgress early(many, settings, fakeClock);
  EXPECT_GT(early.counts().workTotal, 0);
  const double whole = 20000 * cost({400, 300});
  EXPECT_NEAR(weighed(early).workTotal, whole, whole * 1e-9);
}

// Front end and run threads at once: the counts stay whole.
TEST_F(SharedProgressTest, ManyThreadsStepWhileTheFrontEndReads) {
  photos({{40, 30}, {40, 30}, {40, 30}, {40, 30}});
  SharedProgress progress(files, settings);
  std::vector<std::thread> threads;
  for (size_t index = 0; index < files.size(); ++index) {
    threads.emplace_back([&, index] {
      for (int k = 0; k < kStepBoundaries; ++k) progress.step(index);
    });
  }
  for (int k = 0; k < 200; ++k) EXPECT_LE(progress.counts().workDone, progress.counts().workTotal);
  for (std::thread& thread : threads) thread.join();
  for (size_t index = 0; index < files.size(); ++index) progress.done(index, converted());
  const BatchProgress seen = weighed(progress);
  EXPECT_NEAR(seen.workDone, seen.workTotal, 1e-6);
  EXPECT_EQ(seen.converted, 4);
}

}  // namespace
}  // namespace kelvaro::engine
