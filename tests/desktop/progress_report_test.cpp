#include "desktop/progress_report.h"

#include <gtest/gtest.h>

namespace kelvaro::desktop {
namespace {

constexpr int kUnits = engine::kStepUnitsPerFile;

engine::BatchProgress at(size_t done, const std::string& next, int64_t units,
                         int32_t converted = 0) {
  engine::BatchProgress p;
  p.done = done;
  p.nextFile = next;
  p.stepUnits = units;
  p.converted = converted;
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
    EXPECT_EQ(v.barMaximum, total * kUnits + 1);
    EXPECT_FALSE(v.okEnabled);
    EXPECT_FALSE(v.openFolderVisible);
    EXPECT_EQ(v.failures, "");
    EXPECT_EQ(v.width, 300);
    EXPECT_EQ(v.height, 130);
    EXPECT_EQ(v.lineWidth, 280);
    // Below five files there is no estimate: the bar takes the time line's place.
    EXPECT_EQ(v.timeLineVisible, total >= 5);
    EXPECT_EQ(v.barTop, total >= 5 ? 60 : 50);
  }
}

// The title counts, and the file line names, the file the run names next;
// the time left is the average of the files done, from the second file on.
TEST_F(ProgressReportTest, TitleFileAndTimeFollowTheFileNamedNext) {
  ProgressReport report(strings, 12, 7);
  EXPECT_TRUE(report.update(at(0, "/in/a.jpg", 0), 10));
  EXPECT_EQ(report.view().title, "Converting (1/12)");
  EXPECT_EQ(report.view().fileLine, "/in/a.jpg");
  EXPECT_EQ(report.view().timeLine, "Time Remaining: Unknown");

  EXPECT_TRUE(report.update(at(2, "/in/c.jpg", 2 * kUnits + 5), 4000));
  EXPECT_EQ(report.view().title, "Converting (3/12)");
  EXPECT_EQ(report.view().fileLine, "/in/c.jpg");
  // 2 s a file for file 3 and the nine after it.
  EXPECT_EQ(report.view().timeLine, "Time Remaining: 00:00:20");
  EXPECT_EQ(report.view().barValue, 2 * kUnits + 5);
}

TEST_F(ProgressReportTest, TheBarMovesWithinAFileAndAPollWithoutAdvanceChangesNothing) {
  ProgressReport report(strings, 6, 7);
  ASSERT_TRUE(report.update(at(1, "/in/b.jpg", kUnits), 1000));
  const ProgressView before = report.view();
  EXPECT_FALSE(report.update(at(1, "/in/b.jpg", kUnits), 5000));
  EXPECT_TRUE(report.update(at(1, "/in/b.jpg", kUnits + 3), 5000));
  EXPECT_EQ(report.view().barValue, kUnits + 3);
  // Within the file the texts stay as they were.
  EXPECT_EQ(report.view().title, before.title);
  EXPECT_EQ(report.view().timeLine, before.timeLine);
  // A bar never fills before the end.
  EXPECT_TRUE(report.update(at(6, "", 6 * kUnits), 6000));
  EXPECT_EQ(report.view().barValue, 6 * kUnits);
  EXPECT_LT(report.view().barValue, report.view().barMaximum);
}

TEST_F(ProgressReportTest, FewFilesShowNoEstimate) {
  ProgressReport report(strings, 4, 7);
  report.update(at(2, "/in/b.jpg", 2 * kUnits), 3000);
  EXPECT_EQ(report.view().timeLine, "Time Remaining: Unknown");
}

TEST_F(ProgressReportTest, ALongPathIsShortenedToTheLine) {
  ProgressReport report(strings, 1, 7);
  const std::string path = "/" + std::string(30, 'a') + "/" + std::string(30, 'b') + ".jpg";
  report.update(at(0, path, 0), 0);
  // 280 / 7 = 40 characters: 18 of each end.
  EXPECT_EQ(report.view().fileLine, path.substr(0, 18) + "..." + path.substr(path.size() - 18));
}

// A Yes to the break question shows at once; the run's threads still end
// before OK is offered, and what they publish meanwhile changes nothing.
TEST_F(ProgressReportTest, AStopShowsAtOnceAndStaysUntilTheEnd) {
  ProgressReport report(strings, 3, 7);
  report.update(at(1, "/in/b.jpg", kUnits + 2), 1000);
  report.stop();
  EXPECT_EQ(report.view().title, "Conversion stopped (2/3)");
  EXPECT_EQ(report.view().fileLine, "Conversion stopped");
  EXPECT_FALSE(report.view().okEnabled);
  EXPECT_FALSE(report.update(at(2, "/in/c.jpg", 2 * kUnits), 2000));
  EXPECT_EQ(report.view().title, "Conversion stopped (2/3)");
  EXPECT_EQ(report.finish(at(2, "/in/c.jpg", 2 * kUnits, 2), true), "Conversion stopped");
  EXPECT_EQ(report.view().title, "Conversion stopped (3/3)");
  EXPECT_EQ(report.view().fileLine, "Conversion stopped");
  EXPECT_TRUE(report.view().okEnabled);
  EXPECT_TRUE(report.view().openFolderVisible);
}

// A stop that comes once every file is through (the user said Yes as the
// last one was named) stopped nothing: the run is complete.
TEST_F(ProgressReportTest, TheEndReportsCompleteOrStopped) {
  struct Case {
    bool stopped;
    size_t done;
    int32_t converted;
    std::string status, title, fileLine, timeLine;
    int bar;
  };
  for (const Case& c : {
           Case{false, 3, 2, "Conversion complete", "Conversion complete (3/3)",
                "Files converted: 2 of 3", "Time Remaining: 00:00:00", 3 * kUnits + 1},
           Case{true, 2, 2, "Conversion stopped", "Conversion stopped (3/3)", "Conversion stopped",
                "Time Remaining: Unknown", 2 * kUnits},
           Case{true, 3, 3, "Conversion complete", "Conversion complete (3/3)",
                "Files converted: 3 of 3", "Time Remaining: 00:00:00", 3 * kUnits + 1},
       }) {
    SCOPED_TRACE(c.status);
    ProgressReport report(strings, 3, 7);
    report.update(at(2, "/in/c.jpg", 2 * kUnits), 1000);
    EXPECT_EQ(report.finish(at(c.done, "", static_cast<int>(c.done) * kUnits, c.converted),
                            c.stopped),
              c.status);
    EXPECT_EQ(report.view().title, c.title);
    EXPECT_EQ(report.view().fileLine, c.fileLine);
    EXPECT_EQ(report.view().timeLine, c.timeLine);
    EXPECT_EQ(report.view().barValue, c.bar);
    EXPECT_TRUE(report.view().okEnabled);
  }
}

TEST_F(ProgressReportTest, ARunThatEndsBeforeTheFirstPollStillNamesItsFiles) {
  ProgressReport report(strings, 1, 7);
  report.finish(at(1, "", kUnits, 1), false);
  EXPECT_EQ(report.view().title, "Conversion complete (1/1)");
  EXPECT_EQ(report.view().fileLine, "Files converted: 1 of 1");
}

// The end offers the output folder; failed files are listed with their
// reasons below the counts, and the dialog grows to hold up to eight lines.
TEST_F(ProgressReportTest, TheEndListsTheFailedFilesAndOffersTheFolder) {
  struct Case {
    size_t failed;
    std::string firstLine;
    int width, height, listHeight, buttonsTop;
  };
  for (const Case& c : {Case{0, "", 300, 130, 0, 95},
                        Case{1, "/in/0.jpg: not a JPEG", 520, 130 + 16 + 14 + 10, 16 + 14, 95 + 40},
                        Case{20, "/in/0.jpg: not a JPEG", 520, 130 + 8 * 16 + 14 + 10,
                             8 * 16 + 14, 95 + 8 * 16 + 24}}) {
    SCOPED_TRACE(c.failed);
    engine::BatchProgress seen = at(25, "", 25 * kUnits, static_cast<int32_t>(25 - c.failed));
    for (size_t k = 0; k < c.failed; ++k) {
      seen.failed.push_back({"/in/" + std::to_string(k) + ".jpg", "not a JPEG"});
    }
    ProgressReport report(strings, 25, 7, 16);
    report.finish(seen, false);
    const ProgressView& v = report.view();
    EXPECT_TRUE(v.openFolderVisible);
    EXPECT_EQ(v.failures.substr(0, v.failures.find('\n')), c.firstLine);
    EXPECT_EQ(static_cast<size_t>(std::count(v.failures.begin(), v.failures.end(), '\n')),
              c.failed > 0 ? c.failed - 1 : 0);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    EXPECT_EQ(v.listTop, c.failed > 0 ? 95 : 0);
    EXPECT_EQ(v.listHeight, c.listHeight);
    EXPECT_EQ(v.buttonsTop, c.buttonsTop);
    // The folder's button on the left, OK on the right, both inside.
    EXPECT_EQ(v.openFolderLeft, 10);
    EXPECT_EQ(v.okLeft + 80, v.width - 10);
    EXPECT_GT(v.okLeft, v.openFolderLeft + v.openFolderWidth);
    EXPECT_EQ(v.buttonsTop + 25 + 10, v.height);
    EXPECT_EQ(v.lineWidth, v.width - 20);
  }
}

}  // namespace
}  // namespace kelvaro::desktop
