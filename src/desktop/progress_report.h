#pragma once
// What the progress dialog shows while a run goes on and when it has ended,
// worked out from the snapshots of the run's progress. The dialog widget
// only copies these values into its controls.
//
// Several files are worked on at once, and the run names them in list
// order: the title counts, and the file line shows, the file the run names
// next or waits for. The bar follows the run's work (engine/shared_progress.h),
// in which every file weighs what its pixels cost; within a phase under way
// it moves as the phase's expected time passes, never past the phase's end.
#include <cstdint>
#include <optional>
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

// The bar's range: it fills only when the run has ended.
inline constexpr int kBarRange = 1000;

struct ProgressView {
  std::string title;
  std::string fileLine;
  int fileLineHeight = 20;  // two lines' worth for the end's counts when they need them
  std::string timeLine;
  bool timeLineVisible = true;
  // The bar moves up into the time line's place when that is hidden, and
  // down below a file line of two.
  int barTop = 60;
  int barValue = 0;
  int barMaximum = kBarRange;
  bool okEnabled = false;

  // The end: the files that failed, were converted with a warning or were
  // skipped for their existing PSD, one a line, each marked as what it is,
  // after what ended the run early if anything did (empty: no list), and
  // the button that opens the output folder.
  std::string outcomes;
  bool openFolderVisible = false;

  // The size the dialog takes: it grows downwards at the end to hold the
  // list, and may then be made larger (never smaller) by the user.
  int width = kProgressWidth;
  int height = kProgressHeight;
  bool resizable = false;
};

// Where the controls of a dialog of width x height showing view go: the
// lines and the bar span the width, the list takes the height between them
// and the buttons, which sit at the bottom.
struct ProgressLayout {
  int lineWidth = kFileLineWidth;  // the file line, the time line, the bar
  int timeLineTop = 33;            // below the file line
  int listTop = 0;
  int listWidth = 0;
  int listHeight = 0;
  int buttonsTop = 95;
  int okLeft = 110;
  int openFolderLeft = 10;
  int openFolderWidth = 150;
};
ProgressLayout LayOut(const ProgressView& view, int width, int height);

// How much of a phase expected to take expectedMs is probably done after
// runningMs: most of it by the time it should have ended, more the longer
// it runs, and never all of it (its end is heard of).
double PhaseShare(int64_t runningMs, double expectedMs);

// The work of the run so far: the phases passed and the likely share of
// each phase under way. Before any phase was timed the phases are taken to
// go at kAssumedMsPerUnit.
inline constexpr double kAssumedMsPerUnit = 1.0;
double WorkSoFar(const engine::BatchProgress& seen);

// The time left when workSoFar of workTotal took elapsedMs, rounded up to
// whole seconds so that nothing left never reads as none; nothing when no
// work is done to judge by.
std::optional<int64_t> EstimateRemainingMs(int64_t elapsedMs, double workSoFar,
                                           double workTotal);

class ProgressReport {
 public:
  // total: the files of the run; averageWidth: the average character width
  // of the dialog's font, for the file line and the list; lineHeight: the
  // height of a line of the list; measure: the width of a text in that
  // font, for the end's counts (none: by the average width).
  ProgressReport(text::StringTable& strings, int total, int averageWidth, int lineHeight = 16,
                 TextWidth measure = {});

  const ProgressView& view() const { return view_; }

  // A poll while the run goes on. True when the view changed. Nothing
  // changes once the run was told to stop.
  bool update(const engine::BatchProgress& seen);

  // The user stopped the run: the end is shown at once, with what the run
  // had done by then (seen), while its threads still end.
  void stop(const engine::BatchProgress& seen);

  // The run's threads have ended; seen was read after their end. stopped:
  // the run was told to stop; fault: what ended the run outside any one
  // file (empty: nothing did), which ends it as a stop does. Returns the
  // status bar's text.
  std::string finish(const engine::BatchProgress& seen, bool stopped,
                     const std::string& fault = {});

 private:
  std::string count(size_t index) const;
  std::string timeText(const engine::BatchProgress& seen, double workSoFar) const;
  std::string outcomeLine(const engine::FileOutcome& outcome) const;
  void fitFileLine();
  void showOutcomes(const engine::BatchProgress& seen, const std::string& fault);
  void showStopped();

  text::StringTable& strings_;
  const int total_;
  const int averageWidth_;
  const int lineHeight_;
  const TextWidth measure_;
  size_t shownDone_ = 0;
  bool shownAny_ = false;
  int64_t timeShownAt_ = 0;
  bool stopped_ = false;
  ProgressView view_;
};

}  // namespace kelvaro::desktop
