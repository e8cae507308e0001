#include "desktop/progress_report.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvaro::desktop {
namespace {

using Kind = engine::FileOutcome::Kind;

// A poll's reading: files done, the file named next, the work done of the
// whole, the time since the start.
engine::BatchProgress at(size_t done, const std::string& next, double work, double whole,
                         int64_t elapsedMs = 0) {
  engine::BatchProgress p;
  p.done = done;
  p.nextFile = next;
  p.workDone = work;
  p.workTotal = whole;
  p.allWeighed = true;
  p.elapsedMs = elapsedMs;
  return p;
}

engine::BatchProgress ended(size_t done, int32_t converted, int32_t failed = 0,
                            int32_t warned = 0, int32_t skipped = 0) {
  engine::BatchProgress p = at(done, "", 100, 100);
  p.converted = converted;
  p.failed = failed;
  p.warned = warned;
  p.skipped = skipped;
  return p;
}

class ProgressReportTest : public ::testing::Test {
 protected:
  text::StringTable strings = text::BuildStringTable();
};

TEST_F(ProgressReportTest, StartsWithUnknownTimeAnEmptyBarAndOkDisabled) {
  for (const int total : {1, 4, 5, 12}) {
    SCOPED_TRACE(total);
    const ProgressReport report(strings, total, 7);
    const ProgressView& v = report.view();
    EXPECT_EQ(v.title, "Converting");
    EXPECT_EQ(v.fileLine, "");
    EXPECT_EQ(v.timeLine, "Time Remaining: Unknown");
    EXPECT_EQ(v.barValue, 0);
    EXPECT_EQ(v.barMaximum, kBarRange);
    EXPECT_FALSE(v.okEnabled);
    EXPECT_FALSE(v.openFolderVisible);
    EXPECT_EQ(v.outcomes, "");
    EXPECT_EQ(v.width, 300);
    EXPECT_EQ(v.height, 130);
    EXPECT_FALSE(v.resizable);
    // Below five files there is no estimate: the bar takes the time line's place.
    EXPECT_EQ(v.timeLineVisible, total >= 5);
    EXPECT_EQ(v.barTop, total >= 5 ? 60 : 50);
  }
}

// The title counts, and the file line names, the file the run names next.
TEST_F(ProgressReportTest, TitleAndFileLineFollowTheFileNamedNext) {
  ProgressReport report(strings, 12, 7);
  EXPECT_TRUE(report.update(at(0, "/in/a.jpg", 0, 1200)));
  EXPECT_EQ(report.view().title, "Converting (1/12)");
  EXPECT_EQ(report.view().fileLine, "/in/a.jpg");
  EXPECT_TRUE(report.update(at(2, "/in/c.jpg", 200, 1200)));
  EXPECT_EQ(report.view().title, "Converting (3/12)");
  EXPECT_EQ(report.view().fileLine, "/in/c.jpg");
  EXPECT_FALSE(report.update(at(2, "/in/c.jpg", 200, 1200))) << "nothing new";
}

TEST_F(ProgressReportTest, ALongPathIsShortenedToTheLine) {
  ProgressReport report(strings, 1, 7);
  const std::string path = "/" + std::string(30, 'a') + "/" + std::string(30, 'b') + ".jpg";
  report.update(at(0, path, 0, 100));
  // 280 / 7 = 40 characters: 18 of each end.
  EXPECT_EQ(report.view().fileLine, path.substr(0, 18) + "..." + path.substr(path.size() - 18));
}

// The bar is the share of the run's work, in which a file weighs what its
// pixels cost; it never goes back (a large file weighed late raises the
// total) and fills only at the end.
TEST_F(ProgressReportTest, TheBarFollowsTheWorkNeverGoesBackAndFillsOnlyAtTheEnd) {
  ProgressReport report(strings, 3, 7);
  report.update(at(0, "/in/a.jpg", 250, 1000));
  EXPECT_EQ(report.view().barValue, kBarRange / 4);
  report.update(at(0, "/in/a.jpg", 250, 2000));
  EXPECT_EQ(report.view().barValue, kBarRange / 4);
  report.update(at(3, "", 2000, 2000));
  EXPECT_EQ(report.view().barValue, kBarRange - 1);
  report.finish(ended(3, 3), false);
  EXPECT_EQ(report.view().barValue, kBarRange);
}

// Through a long phase (a large turn, the save of a large PSD) nothing is
// heard of the file: the bar moves into the phase as its expected time
// passes, ever more slowly, and never reaches the phase's end.
TEST_F(ProgressReportTest, TheBarMovesWithinAPhaseUnderWayWithoutReachingItsEnd) {
  ProgressReport report(strings, 1, 7);
  // 100 units done of 1000; a phase of 800 units under way since 1 s, at
  // 10 ms a unit: about eight seconds.
  engine::BatchProgress seen = at(0, "/in/a.jpg", 100, 1000, 1000);
  seen.msPerUnit = 10;
  seen.underWay = {{800, 1000}};
  const int phaseEnd = 900 * kBarRange / 1000;
  std::vector<int> bars;
  for (const int64_t ms : {1000, 2000, 5000, 9000, 20000, 100000, 10000000}) {
    seen.elapsedMs = ms;
    report.update(seen);
    bars.push_back(report.view().barValue);
  }
  EXPECT_EQ(bars.front(), 100);
  for (size_t k = 1; k < 5; ++k) EXPECT_GT(bars[k], bars[k - 1]) << k;
  // At its expected end most of the phase shows, never all of it.
  EXPECT_GT(bars[3], 100 + 800 / 2);
  EXPECT_LT(bars.back(), phaseEnd);
}

TEST(PhaseShare, GrowsWithTheTimeRunTowardsButNeverToTheWhole) {
  EXPECT_EQ(PhaseShare(0, 1000), 0);
  EXPECT_EQ(PhaseShare(-5, 1000), 0);
  double before = 0;
  for (const int64_t ms : {1, 100, 500, 1000, 3000, 100000}) {
    const double share = PhaseShare(ms, 1000);
    EXPECT_GT(share, before) << ms;
    EXPECT_LT(share, 1) << ms;
    before = share;
  }
  EXPECT_NEAR(PhaseShare(1000, 1000), 2.0 / 3, 1e-9);
  // Ten times longer than expected, still moving.
  EXPECT_GT(PhaseShare(20000, 1000), PhaseShare(10000, 1000));
  // A phase expected to take no time is most of the way at once.
  EXPECT_GT(PhaseShare(100, 0), 0.9);
  EXPECT_LT(PhaseShare(100, 0), 1);
}

TEST(EstimateRemainingMs, TheWorkLeftAtThePaceSoFarInWholeSecondsRoundedUp) {
  struct Case {
    int64_t elapsed;
    double done, whole;
    std::optional<int64_t> left;
  };
  const Case cases[] = {
      {4000, 200, 1200, 20000},   // a sixth in four seconds
      {1000, 999, 1000, 1000},    // a millisecond left is a second, never none
      {1000, 1000, 1000, 0},      // nothing left
      {0, 100, 1000, std::nullopt},
      {5000, 0, 1000, std::nullopt},  // nothing to judge by
      {1, 1e-12, 1e12, std::nullopt},  // beyond any sense
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EstimateRemainingMs(c.elapsed, c.done, c.whole), c.left)
        << c.elapsed << " " << c.done << " " << c.whole;
  }
}

// Small files first, two large ones to come: the time left is the time of
// the large ones, never "00:00:00" while work remains, and "Unknown" where
// it cannot be told (before every file is weighed, before any work).
TEST_F(ProgressReportTest, TheTimeLeftWeighsTheFilesToComeAndSaysUnknownWhenItCannotTell) {
  ProgressReport report(strings, 6, 7);
  engine::BatchProgress seen = at(0, "/in/0.jpg", 0, 10000, 500);
  report.update(seen);
  EXPECT_EQ(report.view().timeLine, "Time Remaining: Unknown") << "no work done yet";

  // Four small files done in two seconds: 400 of 10000 units.
  seen = at(4, "/in/4.jpg", 400, 10000, 2000);
  seen.allWeighed = false;
  report.update(seen);
  EXPECT_EQ(report.view().timeLine, "Time Remaining: Unknown") << "files not yet weighed";
  seen.allWeighed = true;
  seen.done = 5;
  report.update(seen);
  EXPECT_EQ(report.view().timeLine, "Time Remaining: 00:00:48");

  // Worked out again once a second at most, not at every poll.
  seen.workDone = 800;
  seen.elapsedMs = 2500;
  report.update(seen);
  EXPECT_EQ(report.view().timeLine, "Time Remaining: 00:00:48");
  seen.elapsedMs = 3000;
  report.update(seen);
  EXPECT_EQ(report.view().timeLine, "Time Remaining: 00:00:35");

  // The last moments: rounded up, never none while work remains.
  seen.workDone = 9999;
  seen.elapsedMs = 60000;
  report.update(seen);
  EXPECT_EQ(report.view().timeLine, "Time Remaining: 00:00:01");
}

TEST_F(ProgressReportTest, FewFilesShowNoTimeLine) {
  ProgressReport report(strings, 4, 7);
  report.update(at(2, "/in/c.jpg", 500, 1000, 3000));
  EXPECT_FALSE(report.view().timeLineVisible);
}

// A Yes to the break question ends the dialog's watch at once: OK is
// offered while the run's threads still end, and what they publish
// meanwhile changes nothing.
TEST_F(ProgressReportTest, AStopShowsTheEndAtOnce) {
  ProgressReport report(strings, 3, 7);
  report.update(at(1, "/in/b.jpg", 40, 100));
  engine::BatchProgress seen = at(1, "/in/b.jpg", 45, 100);
  seen.failed = 1;
  seen.outcomes = {{Kind::Failed, "/in/a.jpg", "not a JPEG"}};
  report.stop(seen);
  EXPECT_EQ(report.view().title, "Conversion stopped (2/3)");
  EXPECT_EQ(report.view().fileLine, "Conversion stopped");
  EXPECT_TRUE(report.view().okEnabled);
  EXPECT_TRUE(report.view().openFolderVisible);
  EXPECT_EQ(report.view().outcomes, "Failed: /in/a.jpg: not a JPEG");
  EXPECT_FALSE(report.update(at(2, "/in/c.jpg", 70, 100)));
  EXPECT_EQ(report.view().title, "Conversion stopped (2/3)");
  EXPECT_EQ(report.finish(ended(2, 1, 1), true), "Conversion stopped");
  EXPECT_EQ(report.view().title, "Conversion stopped (3/3)");
}

// The title and the status say how the run ended: stopped (by the user, or
// by a fault outside any one file), finished with errors when a file
// failed, otherwise complete; the file line counts the converted files,
// those converted with a warning and, as the console does, those skipped
// for their existing PSD. A stop that came once every file was through
// stopped nothing.
TEST_F(ProgressReportTest, TheEndSaysCompleteFinishedWithErrorsOrStopped) {
  struct Case {
    bool stopped;
    engine::BatchProgress seen;
    int total;
    std::string status, title, fileLine, timeLine;
    std::string fault = {};
  };
  const Case cases[] = {
      {false, ended(3, 3), 3, "Conversion complete", "Conversion complete (3/3)",
       "Files converted: 3 of 3", "Time Remaining: 00:00:00"},
      {false, ended(11, 10, 1), 11, "Conversion finished with errors",
       "Conversion finished with errors (11/11)", "Files converted: 10 of 11",
       "Time Remaining: 00:00:00"},
      {false, ended(2, 0, 2), 2, "Conversion finished with errors",
       "Conversion finished with errors (2/2)", "Files converted: 0 of 2",
       "Time Remaining: 00:00:00"},
      {false, ended(11, 11, 0, 1), 11, "Conversion complete", "Conversion complete (11/11)",
       "Files converted: 11 of 11, 1 with a warning", "Time Remaining: 00:00:00"},
      {false, ended(11, 10, 1, 3), 11, "Conversion finished with errors",
       "Conversion finished with errors (11/11)", "Files converted: 10 of 11, 3 with warnings",
       "Time Remaining: 00:00:00"},
      {true, ended(2, 2), 3, "Conversion stopped", "Conversion stopped (3/3)",
       "Conversion stopped", "Time Remaining: Unknown"},
      {true, ended(3, 3), 3, "Conversion complete", "Conversion complete (3/3)",
       "Files converted: 3 of 3", "Time Remaining: 00:00:00"},
      {false, ended(5, 3, 0, 0, 2), 5, "Conversion complete", "Conversion complete (5/5)",
       "Files converted: 3 of 5, 2 skipped: the PSD exists", "Time Remaining: 00:00:00"},
      {false, ended(2, 0, 0, 0, 2), 2, "Conversion complete", "Conversion complete (2/2)",
       "Files converted: 0 of 2, 2 skipped: the PSD exists", ""},
      {false, ended(6, 3, 1, 1, 2), 6, "Conversion finished with errors",
       "Conversion finished with errors (6/6)",
       "Files converted: 3 of 6, 1 with a warning, 2 skipped: the PSD exists",
       "Time Remaining: 00:00:00"},
      {false, ended(1, 1), 3, "Conversion stopped", "Conversion stopped (2/3)",
       "Conversion stopped", "", "out of memory"},
      {false, ended(3, 3), 3, "Conversion stopped", "Conversion stopped (3/3)",
       "Conversion stopped", "", "out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + " / " + c.fileLine);
    ProgressReport report(strings, c.total, 7);
    report.update(at(std::min<size_t>(2, c.seen.done), "/in/c.jpg", 50, 100));
    EXPECT_EQ(report.finish(c.seen, c.stopped, c.fault), c.status);
    EXPECT_EQ(report.view().title, c.title);
    EXPECT_EQ(report.view().fileLine, c.fileLine);
    if (c.total >= 5) {
      EXPECT_EQ(report.view().timeLine, c.timeLine);
    }
    EXPECT_TRUE(report.view().okEnabled);
  }
}

TEST_F(ProgressReportTest, ARunThatEndsBeforeTheFirstPollStillNamesItsFiles) {
  ProgressReport report(strings, 1, 7);
  report.finish(ended(1, 1), false);
  EXPECT_EQ(report.view().title, "Conversion complete (1/1)");
  EXPECT_EQ(report.view().fileLine, "Files converted: 1 of 1");
}

// The end lists every file that failed, came with a warning or was skipped,
// each marked as what it is, after what ended the run early, in a list the
// dialog grows downwards to hold (its width stays), up to eight lines, long
// lines counted as they wrap; the dialog may then be made larger.
TEST_F(ProgressReportTest, TheEndListsFailuresWarningsAndSkipsMarkedAndGrowsToHoldThem) {
  const std::string warning = "the data ends early; the rest of the picture is grey";
  struct Case {
    const char* name;
    std::vector<engine::FileOutcome> outcomes;
    std::string text;
    int lines;
    std::string fault = {};
  };
  const std::string longPath = "/in/" + std::string(60, 'x') + ".jpg";
  const Case cases[] = {
      {"none", {}, "", 0},
      {"a failure", {{Kind::Failed, "/in/a.jpg", "not a JPEG"}},
       "Failed: /in/a.jpg: not a JPEG", 1},
      {"a failure and a warning",
       {{Kind::Failed, "/in/a.jpg", "not a JPEG"}, {Kind::EndedEarly, "/in/b.jpg", ""}},
       "Failed: /in/a.jpg: not a JPEG\nWarning: /in/b.jpg: " + warning,
       1 + 2},  // the warning's 72 characters wrap to two lines of 266 pixels
      {"a long path", {{Kind::Failed, longPath, "cut short"}},
       "Failed: " + longPath + ": cut short", 3},
      {"many", std::vector<engine::FileOutcome>(30, {Kind::Failed, "/in/a.jpg", "cut short"}),
       "", 8},
      {"a skip and a failure",
       {{Kind::Skipped, "/in/a.jpg", ""}, {Kind::Failed, "/in/b.jpg", "not a JPEG"}},
       "Skipped: /in/a.jpg: the PSD exists\nFailed: /in/b.jpg: not a JPEG", 2},
      {"a fault", {{Kind::Skipped, "/in/a.jpg", ""}},
       "Stopped: the conversion ended early: out of memory\n"
       "Skipped: /in/a.jpg: the PSD exists",
       2 + 1, "out of memory"},  // the first line's 50 characters wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::BatchProgress seen = ended(30, 30);
    seen.outcomes = c.outcomes;
    ProgressReport report(strings, 30, 7, 16);
    report.finish(seen, false, c.fault);
    const ProgressView& v = report.view();
    if (!c.text.empty()) {
      EXPECT_EQ(v.outcomes, c.text);
    }
    const size_t entries = c.outcomes.size() + (c.fault.empty() ? 0 : 1);
    EXPECT_EQ(static_cast<size_t>(std::count(v.outcomes.begin(), v.outcomes.end(), '\n')),
              entries == 0 ? 0 : entries - 1);
    EXPECT_TRUE(v.openFolderVisible);
    EXPECT_EQ(v.width, 300);
    EXPECT_EQ(v.resizable, !c.outcomes.empty());
    // Bar, list (its lines and frame) and buttons, with their margins.
    EXPECT_EQ(v.height, c.lines == 0 ? 130 : 60 + 20 + 10 + c.lines * 16 + 14 + 10 + 25 + 10);
  }
}

// The end's counts take a second line when they are wider than the line,
// as measured in the dialog's font (or at the average width when they
// cannot be): the time line, the bar and the list move down, and the
// dialog grows by the line.
TEST_F(ProgressReportTest, TheEndsCountsTakeASecondLineWhenTheyNeedIt) {
  struct Case {
    const char* name;
    int measured;  // 0: cannot be measured
    int total;
    bool listed;
    int lines;
  };
  const Case cases[] = {
      {"fits", 280, 3, false, 1},
      {"wider", 281, 3, false, 2},
      {"wider, with the time line", 400, 6, false, 2},
      {"wider, with a list", 400, 3, true, 2},
      {"by the average width", 0, 3, false, 2},  // 51 characters of 7 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string measuredText;
    ProgressReport report(strings, c.total, 7, 16, [&](std::string_view text) {
      measuredText = text;
      return c.measured;
    });
    engine::BatchProgress seen = ended(c.total, 1, 0, 0, c.total - 1);
    if (c.listed) seen.outcomes = {{Kind::Skipped, "/in/a.jpg", ""}};
    report.finish(seen, false);
    const ProgressView& v = report.view();
    EXPECT_EQ(measuredText, v.fileLine);
    const int extra = (c.lines - 1) * 20;
    const int barTop = c.total >= 5 ? 60 : 50;
    EXPECT_EQ(v.fileLineHeight, 20 + extra);
    EXPECT_EQ(v.barTop, barTop + extra);
    EXPECT_EQ(LayOut(v, v.width, v.height).timeLineTop, 33 + extra);
    EXPECT_EQ(v.height, c.listed ? barTop + extra + 20 + 10 + 16 + 14 + 10 + 25 + 10 : 130 + extra);
  }
}

// The list fills the room between the bar and the buttons, which stay at
// the bottom, OK on the right; a dialog made larger gives the list the room.
TEST_F(ProgressReportTest, TheLayoutGivesTheListTheRoomBetweenBarAndButtons) {
  engine::BatchProgress seen = ended(5, 4, 1);
  seen.outcomes = {{Kind::Failed, "/in/a.jpg", "not a JPEG"}};
  ProgressReport report(strings, 5, 7, 16);
  report.finish(seen, false);
  const ProgressView& v = report.view();
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{v.width, v.height}, Case{640, 480}, Case{100, 100}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const int width = std::max(c.width, v.width);
    const int height = std::max(c.height, v.height);
    const ProgressLayout layout = LayOut(v, c.width, c.height);
    EXPECT_EQ(layout.lineWidth, width - 20);
    EXPECT_EQ(layout.listTop, v.barTop + 30);
    EXPECT_EQ(layout.listWidth, width - 20);
    EXPECT_EQ(layout.listTop + layout.listHeight + 10, layout.buttonsTop);
    EXPECT_EQ(layout.buttonsTop + 25 + 10, height);
    EXPECT_EQ(layout.okLeft + 80 + 10, width);
    EXPECT_EQ(layout.openFolderLeft, 10);
    EXPECT_LT(layout.openFolderLeft + layout.openFolderWidth, layout.okLeft);
  }
  // The layout of a run going on, and of an end without a list.
  const ProgressLayout running = LayOut(ProgressReport(strings, 5, 7).view(), 300, 130);
  EXPECT_EQ(running.buttonsTop, 95);
  EXPECT_EQ(running.okLeft, 110);
  EXPECT_EQ(running.listHeight, 0);
}

}  // namespace
}  // namespace kelvaro::desktop
