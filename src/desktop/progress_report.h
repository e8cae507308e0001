#pragma once
// What the progress dialog shows while a run goes on and when it has ended,
// worked out from the snapshots of the run's progress. The dialog widget
// only copies these values into its controls.
//
// Several files are worked on at once, and the run names them in list
// order: the title counts, and the file line shows, the file the run names
// next or waits for; the bar counts the step units (engine/shared_progress.h)
// of all files, so it moves within a file and with every file worked on
// beside it.
#include <cstdint>
#include <string>

#include "desktop/progress_text.h"
#include "engine/shared_progress.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

// Runs of fewer files than this show no remaining time.
inline constexpr int kFilesForEstimate = 5;

// The dialog's size while the run goes on.
inline constexpr int kProgressWidth = 300;
inline constexpr int kProgressHeight = 130;

struct ProgressView {
  std::string title;
  std::string fileLine;
  std::string timeLine;
  bool timeLineVisible = true;
  int barTop = 60;  // the bar moves up into the time line's place when that is hidden
  int barValue = 0;
  int barMaximum = 1;  // one more than the files' units: the bar fills only when the run has ended
  bool okEnabled = false;

  // The end: the failed files, "path: reason" one a line (empty: no list),
  // and the button that opens the output folder.
  std::string failures;
  bool openFolderVisible = false;

  // The layout, which grows at the end to hold the list.
  int width = kProgressWidth;
  int height = kProgressHeight;
  int lineWidth = kFileLineWidth;  // the file line, the time line and the bar
  int listTop = 0;
  int listHeight = 0;
  int buttonsTop = 95;
  int okLeft = 110;
  int openFolderLeft = 10;
  int openFolderWidth = 150;
};

class ProgressReport {
 public:
  // total: the files of the run; averageWidth: the average character width
  // of the dialog's font, for the file line; lineHeight: the height of a
  // line of the failure list.
  ProgressReport(text::StringTable& strings, int total, int averageWidth, int lineHeight = 16);

  const ProgressView& view() const { return view_; }

  // A poll while the run goes on, elapsedMs after it started. True when the
  // view changed. Nothing changes once the run was told to stop.
  bool update(const engine::BatchProgress& seen, int64_t elapsedMs);

  // The user stopped the run: shown at once, while its threads still end.
  void stop();

  // The run's threads have ended; seen was read after their end. stopped:
  // the run was told to stop. Returns the status bar's text.
  std::string finish(const engine::BatchProgress& seen, bool stopped);

 private:
  std::string count(size_t index) const;
  void showFailures(const engine::BatchProgress& seen);

  text::StringTable& strings_;
  const int total_;
  const int averageWidth_;
  const int lineHeight_;
  size_t shownDone_ = 0;
  int64_t shownUnits_ = -1;
  bool stopped_ = false;
  ProgressView view_;
};

}  // namespace kelvaro::desktop
