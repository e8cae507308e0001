#include "desktop/progress_report.h"

#include <gtest/gtest.h>

namespace kelvaro::desktop {
namespace {

engine::Progress at(int32_t index, const std::string& file, int64_t lastMs, int32_t converted = 0) {
  engine::Progress p;
  p.fileIndex = index;
  p.currentFile = file;
  p.lastFileMs = lastMs;
  p.convertedCount = converted;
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
    EXPECT_EQ(v.barMaximum, total + 1);
    EXPECT_FALSE(v.okEnabled);
    // Below five files there is no estimate: the bar takes the time line's place.
    EXPECT_EQ(v.timeLineVisible, total >= 5);
    EXPECT_EQ(v.barTop, total >= 5 ? 60 : 50);
  }
}

TEST_F(ProgressReportTest, AnAdvancedFileIndexUpdatesTitleFileTimeAndBar) {
  ProgressReport report(strings, 12, 7);
  EXPECT_TRUE(report.update(at(1, "/in/a.jpg", 0)));
  EXPECT_EQ(report.view().title, "Converting (1/12)");
  EXPECT_EQ(report.view().fileLine, "/in/a.jpg");
  EXPECT_EQ(report.view().timeLine, "Time Remaining: Unknown");
  EXPECT_EQ(report.view().barValue, 1);

  EXPECT_TRUE(report.update(at(3, "/in/c.jpg", 2000)));
  EXPECT_EQ(report.view().title, "Converting (3/12)");
  EXPECT_EQ(report.view().timeLine, "Time Remaining: 00:00:20");
  EXPECT_EQ(report.view().barValue, 3);

  // A failed file publishes 0: the estimate stays as it was.
  EXPECT_TRUE(report.update(at(4, "/in/d.jpg", 0)));
  EXPECT_EQ(report.view().timeLine, "Time Remaining: 00:00:20");
}

TEST_F(ProgressReportTest, PollsWithoutAnAdvanceChangeNothing) {
  ProgressReport report(strings, 6, 7);
  ASSERT_TRUE(report.update(at(2, "/in/b.jpg", 1000)));
  const ProgressView before = report.view();
  EXPECT_FALSE(report.update(at(2, "/in/other.jpg", 5000)));
  EXPECT_FALSE(report.update(at(1, "/in/a.jpg", 5000)));
  EXPECT_EQ(report.view().fileLine, before.fileLine);
  EXPECT_EQ(report.view().timeLine, before.timeLine);
}

TEST_F(ProgressReportTest, FewFilesShowNoEstimate) {
  ProgressReport report(strings, 4, 7);
  report.update(at(2, "/in/b.jpg", 3000));
  EXPECT_EQ(report.view().timeLine, "Time Remaining: Unknown");
}

TEST_F(ProgressReportTest, ALongPathIsShortenedToTheLine) {
  ProgressReport report(strings, 1, 7);
  const std::string path = "/" + std::string(30, 'a') + "/" + std::string(30, 'b') + ".jpg";
  report.update(at(1, path, 0));
  // 280 / 7 = 40 characters: 18 of each end.
  EXPECT_EQ(report.view().fileLine, path.substr(0, 18) + "..." + path.substr(path.size() - 18));
}

TEST_F(ProgressReportTest, TheEndReportsCompleteOrStopped) {
  struct Case {
    bool stopped;
    int32_t converted;
    std::string status, title, fileLine, timeLine;
    int bar;
  };
  for (const Case& c : {
           Case{false, 2, "Conversion complete", "Conversion complete (3/3)",
                "Files converted: 2 of 3", "Time Remaining: 00:00:00", 4},
           Case{true, 3, "Conversion stopped", "Conversion stopped (3/3)", "Conversion stopped",
                "Time Remaining: Unknown", 3},
       }) {
    SCOPED_TRACE(c.status);
    ProgressReport report(strings, 3, 7);
    report.update(at(3, "/in/c.jpg", 1000));
    EXPECT_EQ(report.finish(at(3, "/in/c.jpg", 1000, c.converted), c.stopped), c.status);
    EXPECT_EQ(report.view().title, c.title);
    EXPECT_EQ(report.view().fileLine, c.fileLine);
    EXPECT_EQ(report.view().timeLine, c.timeLine);
    EXPECT_EQ(report.view().barValue, c.bar);
    EXPECT_TRUE(report.view().okEnabled);
  }
}

TEST_F(ProgressReportTest, AWorkerThatEndsBeforeTheFirstPollStillNamesTheFilesItReached) {
  ProgressReport report(strings, 1, 7);
  report.finish(at(1, "/in/a.jpg", 0, 1), false);
  EXPECT_EQ(report.view().title, "Conversion complete (1/1)");
  EXPECT_EQ(report.view().fileLine, "Files converted: 1 of 1");
}

}  // namespace
}  // namespace kelvaro::desktop
