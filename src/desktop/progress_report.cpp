#include "desktop/progress_report.h"

#include <algorithm>
#include <string>

#include "desktop/progress_text.h"
#include "text/placeholders.h"

namespace kelvaro::desktop {

namespace {

// The failure list shows this many lines and scrolls beyond them.
constexpr int kListLines = 8;
// The dialog's width when it lists failures: room for a path and its reason.
constexpr int kWideWidth = 520;
constexpr int kButtonWidth = 80;
constexpr int kMargin = 10;
constexpr int kButtonHeight = 25;
// A text list's frame and document margins, above and below its lines.
constexpr int kListFrame = 14;

}  // namespace

ProgressReport::ProgressReport(text::StringTable& strings, int total, int averageWidth,
                               int lineHeight)
    : strings_(strings),
      total_(total),
      averageWidth_(averageWidth),
      lineHeight_(std::max(lineHeight, 1)) {
  view_.title = strings_.LocalizedString("Dialog", "Convert Progress");
  view_.timeLine = text::FillPlaceholders(strings_.LocalizedString("Dialog", "Time Remaining"),
                                          strings_.LocalizedString("Dialog", "Time Unknown"));
  view_.timeLineVisible = total_ >= kFilesForEstimate;
  view_.barTop = view_.timeLineVisible ? 60 : 50;
  view_.barMaximum = total_ * engine::kStepUnitsPerFile + 1;
}

std::string ProgressReport::count(size_t index) const {
  return " " + text::FillPlaceholders(strings_.LocalizedString("Msg", "Progress"),
                                      std::to_string(index), std::to_string(total_));
}

bool ProgressReport::update(const engine::BatchProgress& seen, int64_t elapsedMs) {
  if (stopped_) return false;
  if (seen.done == shownDone_ && seen.stepUnits == shownUnits_) return false;
  const bool newFile = seen.done != shownDone_ || shownUnits_ < 0;
  shownDone_ = seen.done;
  shownUnits_ = seen.stepUnits;
  view_.barValue = static_cast<int>(std::min<int64_t>(seen.stepUnits, view_.barMaximum - 1));
  if (!newFile) return true;
  const size_t current = std::min(seen.done + 1, static_cast<size_t>(total_));
  view_.title = strings_.LocalizedString("Dialog", "Convert Progress") + count(current);
  view_.fileLine = FileLineText(seen.nextFile, averageWidth_);
  // From the second file on: the files done so far, on average, for each
  // one still to come.
  if (total_ >= kFilesForEstimate && seen.done > 0) {
    const int64_t perFile = elapsedMs / static_cast<int64_t>(seen.done);
    const int64_t left = RemainingMs(perFile, total_, static_cast<int>(current));
    view_.timeLine = text::FillPlaceholders(
        strings_.LocalizedString("Dialog", "Time Remaining"), FormatDuration(left));
  }
  return true;
}

void ProgressReport::stop() {
  stopped_ = true;
  const std::string text = strings_.LocalizedString("Msg", "Conversion is not complete");
  view_.title = text + count(std::min(shownDone_ + 1, static_cast<size_t>(total_)));
  view_.fileLine = text;
}

void ProgressReport::showFailures(const engine::BatchProgress& seen) {
  view_.openFolderVisible = true;
  view_.failures.clear();
  for (const engine::FailedFile& file : seen.failed) {
    if (!view_.failures.empty()) view_.failures += '\n';
    view_.failures += file.path + ": " + file.reason;
  }
  int top = view_.buttonsTop;
  if (!seen.failed.empty()) {
    const int lines = std::min(static_cast<int>(seen.failed.size()), kListLines);
    view_.width = kWideWidth;
    view_.listTop = top;
    // The lines, and the list's frame and margins around them.
    view_.listHeight = lines * lineHeight_ + kListFrame;
    top += view_.listHeight + kMargin;
  }
  view_.buttonsTop = top;
  view_.height = top + kButtonHeight + kMargin;
  view_.lineWidth = view_.width - 2 * kMargin;
  view_.okLeft = view_.width - kMargin - kButtonWidth;
  view_.openFolderLeft = kMargin;
}

std::string ProgressReport::finish(const engine::BatchProgress& seen, bool stopped) {
  view_.okEnabled = true;
  showFailures(seen);
  // A stop that came once every file was through stopped nothing.
  if (stopped && seen.done < static_cast<size_t>(total_)) {
    // The files named before the stop count in the title, as the run reached them.
    shownDone_ = std::max(shownDone_, seen.done);
    stop();
    return view_.fileLine;
  }
  const std::string text = strings_.LocalizedString("Msg", "Conversion complete");
  view_.title = text + count(static_cast<size_t>(total_));
  view_.fileLine = text::FillPlaceholders(strings_.LocalizedString("Msg", "Files converted"),
                                          std::to_string(seen.converted), std::to_string(total_));
  view_.timeLine = text::FillPlaceholders(strings_.LocalizedString("Dialog", "Time Remaining"),
                                          FormatDuration(0));
  view_.barValue = view_.barMaximum;
  return text;
}

}  // namespace kelvaro::desktop
