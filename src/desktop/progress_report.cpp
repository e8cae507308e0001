#include "desktop/progress_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "desktop/progress_text.h"
#include "text/placeholders.h"
#include "text/unicode.h"

namespace kelvaro::desktop {

namespace {

// The list shows this many lines and scrolls beyond them.
constexpr int kListLines = 8;
constexpr int kButtonWidth = 80;
constexpr int kMargin = 10;
constexpr int kButtonHeight = 25;
constexpr int kBarHeight = 20;
constexpr int kOpenFolderWidth = 150;
// A text list's frame and document margins, around its lines and beside them.
constexpr int kListFrame = 14;
// The file and time lines: where the first begins, and the height of one.
constexpr int kFileLineTop = 13;
constexpr int kTextLineHeight = 20;
// While a run goes on, the time left is worked out again at most this often.
constexpr int64_t kTimeLineEveryMs = 1000;

}  // namespace

ProgressLayout LayOut(const ProgressView& view, int width, int height) {
  width = std::max(width, view.width);
  height = std::max(height, view.height);
  ProgressLayout layout;
  layout.lineWidth = width - 2 * kMargin;
  layout.timeLineTop = kFileLineTop + view.fileLineHeight;
  layout.buttonsTop = height - kMargin - kButtonHeight;
  // OK alone stands in the middle; beside the folder's button, on the right.
  layout.okLeft = view.openFolderVisible ? width - kMargin - kButtonWidth
                                         : (width - kButtonWidth) / 2;
  layout.openFolderLeft = kMargin;
  layout.openFolderWidth = std::min(kOpenFolderWidth, layout.okLeft - 2 * kMargin);
  if (!view.outcomes.empty()) {
    // Below the bar, down to the buttons.
    layout.listTop = view.barTop + kBarHeight + kMargin;
    layout.listWidth = layout.lineWidth;
    layout.listHeight = std::max(layout.buttonsTop - kMargin - layout.listTop, 0);
  }
  return layout;
}

double PhaseShare(int64_t runningMs, double expectedMs) {
  if (runningMs <= 0) return 0;
  const double running = static_cast<double>(runningMs);
  // Two thirds at the expected time, four fifths at twice that, and still
  // moving when a phase takes many times longer than expected (a loaded
  // machine, a picture larger than the caches).
  return running / (running + std::max(expectedMs, 1.0) / 2);
}

double WorkSoFar(const engine::BatchProgress& seen) {
  const double msPerUnit = seen.msPerUnit > 0 ? seen.msPerUnit : kAssumedMsPerUnit;
  double work = seen.workDone;
  for (const engine::PhaseUnderWay& phase : seen.underWay) {
    work += phase.cost * PhaseShare(seen.elapsedMs - phase.sinceMs, phase.cost * msPerUnit);
  }
  return std::min(work, seen.workTotal);
}

std::optional<int64_t> EstimateRemainingMs(int64_t elapsedMs, double workSoFar,
                                           double workTotal) {
  if (workSoFar <= 0 || elapsedMs <= 0) return std::nullopt;
  const double left = std::max(workTotal - workSoFar, 0.0);
  const double ms = static_cast<double>(elapsedMs) * left / workSoFar;
  if (!std::isfinite(ms) || ms > 1e15) return std::nullopt;
  const auto whole = static_cast<int64_t>(std::ceil(ms / 1000));
  return whole * 1000;
}

ProgressReport::ProgressReport(text::StringTable& strings, int total, int averageWidth,
                               int lineHeight, TextWidth measure)
    : strings_(strings),
      total_(total),
      averageWidth_(std::max(averageWidth, 1)),
      lineHeight_(std::max(lineHeight, 1)),
      measure_(std::move(measure)) {
  view_.title = strings_.LocalizedString("Dialog", "Convert Progress");
  view_.timeLine = text::FillPlaceholders(strings_.LocalizedString("Dialog", "Time Remaining"),
                                          strings_.LocalizedString("Dialog", "Time Unknown"));
  view_.timeLineVisible = total_ >= kFilesForEstimate;
  view_.barTop = view_.timeLineVisible ? 60 : 50;
}

std::string ProgressReport::count(size_t index) const {
  return " " + text::FillPlaceholders(strings_.LocalizedString("Msg", "Progress"),
                                      std::to_string(index), std::to_string(total_));
}

std::string ProgressReport::timeText(const engine::BatchProgress& seen, double workSoFar) const {
  std::optional<int64_t> left;
  // A file not yet weighed counts at the average: the estimate waits for
  // every file's size rather than tell a time that large files will undo.
  if (seen.allWeighed && seen.workDone > 0) {
    left = EstimateRemainingMs(seen.elapsedMs, workSoFar, seen.workTotal);
  }
  return text::FillPlaceholders(
      strings_.LocalizedString("Dialog", "Time Remaining"),
      left ? FormatDuration(*left) : strings_.LocalizedString("Dialog", "Time Unknown"));
}

bool ProgressReport::update(const engine::BatchProgress& seen) {
  if (stopped_) return false;
  const ProgressView before = view_;
  const bool newFile = !shownAny_ || seen.done != shownDone_;
  shownAny_ = true;
  shownDone_ = seen.done;
  const double work = WorkSoFar(seen);
  if (seen.workTotal > 0) {
    const int bar = static_cast<int>(work / seen.workTotal * kBarRange);
    // Never back (a large file weighed late), never full before the end.
    view_.barValue = std::clamp(bar, view_.barValue, kBarRange - 1);
  }
  if (newFile) {
    const size_t current = std::min(seen.done + 1, static_cast<size_t>(total_));
    view_.title = strings_.LocalizedString("Dialog", "Convert Progress") + count(current);
    view_.fileLine = FileLineText(seen.nextFile, averageWidth_);
  }
  if (view_.timeLineVisible && (newFile || seen.elapsedMs - timeShownAt_ >= kTimeLineEveryMs)) {
    timeShownAt_ = seen.elapsedMs;
    view_.timeLine = timeText(seen, work);
  }
  return view_.barValue != before.barValue || view_.title != before.title ||
         view_.fileLine != before.fileLine || view_.timeLine != before.timeLine;
}

std::string ProgressReport::outcomeLine(const engine::FileOutcome& outcome) const {
  using Kind = engine::FileOutcome::Kind;
  switch (outcome.kind) {
    case Kind::Failed:
      return text::FillPlaceholders(strings_.LocalizedString("Dialog", "Failed file"),
                                    outcome.path, outcome.reason);
    case Kind::EndedEarly:
      return text::FillPlaceholders(strings_.LocalizedString("Dialog", "Warned file"),
                                    outcome.path,
                                    strings_.LocalizedString("Msg", "Data ends early"));
    case Kind::Skipped:
      return text::FillPlaceholders(strings_.LocalizedString("Dialog", "Skipped file"),
                                    outcome.path,
                                    strings_.LocalizedString("General", "Skipped PSD exists"));
  }
  return outcome.path;
}

void ProgressReport::showOutcomes(const engine::BatchProgress& seen, const std::string& fault) {
  view_.okEnabled = true;
  view_.openFolderVisible = true;
  view_.outcomes.clear();
  const int textWidth = kProgressWidth - 2 * kMargin - kListFrame;
  int lines = 0;
  const auto list = [&](const std::string& line) {
    if (!view_.outcomes.empty()) view_.outcomes += '\n';
    view_.outcomes += line;
    // A long line wraps in the list.
    if (lines < kListLines) {
      const int width = static_cast<int>(text::DecodeUtf8(line).size()) * averageWidth_;
      lines += std::max(1, (width + textWidth - 1) / textWidth);
    }
  };
  // What ended the run comes first: the files it never reached are not listed.
  if (!fault.empty()) {
    list(text::FillPlaceholders(
        strings_.LocalizedString("Dialog", "Stopped run"),
        text::FillPlaceholders(strings_.LocalizedString("Msg", "Conversion ended early"), fault)));
  }
  for (const engine::FileOutcome& outcome : seen.outcomes) list(outcomeLine(outcome));
  view_.width = kProgressWidth;
  // Taller by what a file line of two takes.
  view_.height = kProgressHeight + view_.fileLineHeight - kTextLineHeight;
  view_.resizable = !view_.outcomes.empty();
  if (view_.resizable) {
    // The list between the bar and the buttons, as many lines high as it
    // holds, up to its most.
    const int listHeight = std::min(lines, kListLines) * lineHeight_ + kListFrame;
    view_.height = view_.barTop + kBarHeight + kMargin + listHeight + kMargin + kButtonHeight +
                   kMargin;
  }
}

void ProgressReport::showStopped() {
  const std::string text = strings_.LocalizedString("Msg", "Conversion is not complete");
  view_.title = text + count(std::min(shownDone_ + 1, static_cast<size_t>(total_)));
  view_.fileLine = text;
}

void ProgressReport::stop(const engine::BatchProgress& seen) {
  stopped_ = true;
  shownDone_ = std::max(shownDone_, seen.done);
  showOutcomes(seen, {});
  showStopped();
}

void ProgressReport::fitFileLine() {
  const int measured = measure_ ? measure_(view_.fileLine) : 0;
  const int width =
      measured > 0 ? measured
                   : static_cast<int>(text::DecodeUtf8(view_.fileLine).size()) * averageWidth_;
  const int lines = width > kFileLineWidth ? 2 : 1;
  view_.fileLineHeight = lines * kTextLineHeight;
  view_.barTop = (view_.timeLineVisible ? 60 : 50) + (lines - 1) * kTextLineHeight;
}

std::string ProgressReport::finish(const engine::BatchProgress& seen, bool stopped,
                                   const std::string& fault) {
  // A stop that came once every file was through stopped nothing; a fault
  // always ends the run short of its end.
  if (!fault.empty() || (stopped && seen.done < static_cast<size_t>(total_))) {
    // The files named before the stop count in the title, as the run reached them.
    shownDone_ = std::max(shownDone_, seen.done);
    showStopped();
    showOutcomes(seen, fault);
    return view_.fileLine;
  }
  const std::string text = strings_.LocalizedString(
      "Msg", seen.failed > 0 ? "Conversion finished with errors" : "Conversion complete");
  view_.title = text + count(static_cast<size_t>(total_));
  view_.fileLine = text::FillPlaceholders(strings_.LocalizedString("Msg", "Files converted"),
                                          std::to_string(seen.converted), std::to_string(total_));
  if (seen.warned == 1) {
    view_.fileLine = text::FillPlaceholders(
        strings_.LocalizedString("Msg", "Files with a warning"), view_.fileLine);
  } else if (seen.warned > 1) {
    view_.fileLine = text::FillPlaceholders(strings_.LocalizedString("Msg", "Files with warnings"),
                                            view_.fileLine, std::to_string(seen.warned));
  }
  // Counted as the console counts them.
  if (seen.skipped > 0) {
    view_.fileLine += ", " + text::FillPlaceholders(
                                 strings_.LocalizedString("General", "Files skipped"),
                                 std::to_string(seen.skipped),
                                 strings_.LocalizedString("General", "Skipped PSD exists"));
  }
  // The counts wrap rather than lose their end.
  fitFileLine();
  showOutcomes(seen, {});
  view_.timeLine = text::FillPlaceholders(strings_.LocalizedString("Dialog", "Time Remaining"),
                                          FormatDuration(0));
  view_.barValue = view_.barMaximum;
  return text;
}

}  // namespace kelvaro::desktop
