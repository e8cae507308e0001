#pragma once
// What Convert does before a run, apart from the widgets: it takes the
// window's values into the job, checks them in a fixed order, loads the text
// watermark's font, works out the output depth and records the output folder
// among the recent ones.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch_inputs.h"
#include "engine/run_records.h"
#include "platform/watermark_font.h"
#include "settings/settings.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

// The main window's values that Convert reads.
struct ConvertForm {
  std::string outputFolderText;  // the output folder list's selected text
  int formatIndex = -1;          // the item data of the selected output format; -1 none
};

// A failed check: its key in the "Msg" group and its text, placeholders
// filled. It is shown in a box titled "Warning".
struct ConvertWarning {
  std::string key;
  std::string text;
};

struct PreparedConversion {
  std::optional<ConvertWarning> warning;  // set when a check failed: no run
  std::string status;                     // the status bar's text afterwards
  std::unique_ptr<platform::WatermarkFont> font;  // a text watermark's font
  bool recentFoldersChanged = false;      // the output folder list is to be refilled
};

// Checks that files holds a file (job.inputFile becomes the first), fills
// job.outputFolder with its final "/", job.outputFormat, and after the checks
// job.outputBpp, job.autoBpp and the recent output folders of settings.
PreparedConversion PrepareConversion(const ConvertForm& form, Settings& settings,
                                     engine::Job& job, const std::vector<engine::BatchFile>& files,
                                     text::StringTable& strings);

// The bit-depth setting of an output format ("psd": Output.psdBpp, the row
// "PSD BPP" of the settings table); nothing for a format without one.
std::optional<int32_t> OutputDepthSetting(const Settings& settings, std::string_view format);

}  // namespace kelvaro::desktop
