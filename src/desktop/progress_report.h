#pragma once
// What the progress dialog shows while a run goes on and when it has ended,
// worked out from the snapshots of the run's progress. The dialog widget
// only copies these values into its controls.
#include <cstdint>
#include <string>

#include "engine/run_records.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

// Runs of fewer files than this show no remaining time.
inline constexpr int kFilesForEstimate = 5;

struct ProgressView {
  std::string title;
  std::string fileLine;
  std::string timeLine;
  bool timeLineVisible = true;
  int barTop = 60;  // the bar moves up into the time line's place when that is hidden
  int barValue = 0;
  int barMaximum = 1;  // total + 1: the bar fills only when the run has ended
  bool okEnabled = false;
};

class ProgressReport {
 public:
  // total: the files of the run; averageWidth: the average character width
  // of the dialog's font, for the file line.
  ProgressReport(text::StringTable& strings, int total, int averageWidth);

  const ProgressView& view() const { return view_; }

  // A poll while the worker runs. The view changes only when the worker has
  // reached a file further than any shown so far; true when it changed.
  bool update(const engine::Progress& seen);

  // The worker has ended; seen was read after its end, so the title names
  // the files the run reached even when no poll saw them. stopped is the
  // user's last answer to the break question. Returns the status bar's text.
  std::string finish(const engine::Progress& seen, bool stopped);

 private:
  std::string count(int32_t index);

  text::StringTable& strings_;
  const int total_;
  const int averageWidth_;
  int32_t shown_ = 0;  // the highest file index shown
  ProgressView view_;
};

}  // namespace kelvaro::desktop
