#include "desktop/progress_report.h"

#include <string>

#include "desktop/progress_text.h"
#include "text/placeholders.h"

namespace kelvaro::desktop {

ProgressReport::ProgressReport(text::StringTable& strings, int total, int averageWidth)
    : strings_(strings), total_(total), averageWidth_(averageWidth) {
  view_.title = strings_.LocalizedString("Dialog", "Convert Progress");
  view_.timeLine = text::FillPlaceholders(strings_.LocalizedString("Dialog", "Time Remaining"),
                                          strings_.LocalizedString("Dialog", "Time Unknown"));
  view_.timeLineVisible = total_ >= kFilesForEstimate;
  view_.barTop = view_.timeLineVisible ? 60 : 50;
  view_.barMaximum = total_ + 1;
}

std::string ProgressReport::count(int32_t index) {
  return " " + text::FillPlaceholders(strings_.LocalizedString("Msg", "Progress"),
                                      std::to_string(index), std::to_string(total_));
}

bool ProgressReport::update(const engine::Progress& seen) {
  if (seen.fileIndex <= shown_) return false;
  shown_ = seen.fileIndex;
  view_.title = strings_.LocalizedString("Dialog", "Convert Progress") + count(shown_);
  view_.fileLine = FileLineText(seen.currentFile, averageWidth_);
  if (total_ >= kFilesForEstimate && seen.lastFileMs != 0) {
    view_.timeLine = text::FillPlaceholders(
        strings_.LocalizedString("Dialog", "Time Remaining"),
        FormatDuration(RemainingMs(seen.lastFileMs, total_, shown_)));
  }
  view_.barValue = shown_;
  return true;
}

std::string ProgressReport::finish(const engine::Progress& seen, bool stopped) {
  update(seen);
  view_.okEnabled = true;
  if (stopped) {
    const std::string text = strings_.LocalizedString("Msg", "Conversion is not complete");
    view_.title = text + count(shown_);
    view_.fileLine = text;
    return text;
  }
  const std::string text = strings_.LocalizedString("Msg", "Conversion complete");
  view_.title = text + count(shown_);
  view_.fileLine = text::FillPlaceholders(strings_.LocalizedString("Msg", "Files converted"),
                                          std::to_string(seen.convertedCount),
                                          std::to_string(total_));
  view_.timeLine = text::FillPlaceholders(strings_.LocalizedString("Dialog", "Time Remaining"),
                                          FormatDuration(0));
  view_.barValue = total_ + 1;
  return text;
}

}  // namespace kelvaro::desktop
