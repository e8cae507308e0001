/*
 * Turns the window's Convert form into a ready engine job, or into the first warning that stops
 * it. PrepareConversion fills the job's input, output folder and format, then runs its checks in a
 * fixed order, each failure returning through fail. Only when every check passes does it set the
 * depth, record the folder among the recent ones and switch the status to converting.
 * OutputDepthSetting finds the depth by scanning the settings field table.
 */
#include "desktop/conversion_checks.h"

#include <utility>
#include <variant>

#include "desktop/output_folders.h"
#include "engine/formats.h"
#include "platform/path_checks.h"
#include "settings/font_flags.h"
#include "settings/recent_folders.h"
#include "settings/setting_fields.h"
#include "text/ascii.h"
#include "text/placeholders.h"

namespace kelvaro::desktop {

std::optional<int32_t> OutputDepthSetting(const Settings& settings, std::string_view format) {
  using ReadNumber = const int32_t& (*)(const Settings&);
  // "<FORMAT> BPP" of [Output], kept in the file while the format is listed.
  for (const SettingField& row : SettingFields()) {
    // A row matches only in section Output, for this format, with a key ending in " BPP".
    if (std::string_view(row.section) != "Output" || row.format != format ||
        !std::string_view(row.key).ends_with(" BPP")) {
      continue;
    }
    // Only a row whose reader returns an int32_t yields a value; a row with another reader type is
    // passed over.
    if (const ReadNumber* read = std::get_if<ReadNumber>(&row.read)) return (*read)(settings);
  }
  return std::nullopt;
}

PreparedConversion PrepareConversion(const ConvertForm& form, Settings& settings,
                                     engine::Job& job, const std::vector<engine::BatchFile>& files,
                                     text::StringTable& strings) {
  // Set before the empty check, to an empty path when there is no file.
  job.inputFile = files.empty() ? std::string() : files.front().path;
  job.outputFolder = std::string(text::TrimBlanks(form.outputFolderText));
  const auto& formats = engine::OutputFormatList();
  // A -1 or out-of-range index leaves job.outputFormat as it was.
  if (form.formatIndex >= 0 && static_cast<size_t>(form.formatIndex) < formats.size()) {
    job.outputFormat = formats[static_cast<size_t>(form.formatIndex)];
  }

  PreparedConversion result;
  result.status = strings.LocalizedString("General", "Preparing");
  // The first failing check ends the preparation; the first five also tell
  // the status bar that the conversion stopped.
  const auto fail = [&](std::string_view key, std::string_view value, bool stops) {
    result.warning = ConvertWarning{
        std::string(key), text::FillPlaceholders(strings.LocalizedString("Msg", key), value)};
    // The font and image checks pass false, leaving the status at "Preparing".
    if (stops) result.status = strings.LocalizedString("Msg", "Conversion is not complete");
    return std::move(result);
  };

  if (files.empty()) return fail("Empty input files", {}, true);
  if (job.outputFolder.empty()) return fail("Empty output folder", {}, true);
  // The slash is added before IsFolder, so the check and the recent list both see the final form.
  job.outputFolder = WithTrailingSlash(job.outputFolder);
  if (!platform::IsFolder(job.outputFolder)) {
    return fail("Invalid output folder", job.outputFolder, true);
  }
  const ResizeSettings& t = settings.Transform.resize;
  // With resize on and both sizes 0, the width fails first and the height is never checked.
  if (t.doImageResize != 0 && t.imageWidth == 0) return fail("Invalid width", {}, true);
  if (t.doImageResize != 0 && t.imageHeight == 0) return fail("Invalid height", {}, true);

  const WatermarkSettings& w = settings.Watermark;
  if (w.doWatermark == WatermarkType::Text) {
    result.font = LoadWatermarkFont(w);
    if (!result.font) return fail("Invalid watermark font", w.font, false);
  } else if (w.doWatermark == WatermarkType::Image) {
    if (w.image.empty()) return fail("Empty watermark image", {}, false);
    if (!platform::IsNonEmptyRegularFile(w.image)) {
      return fail("Invalid watermark image", w.image, false);
    }
  }

  // A format with no depth setting keeps job.outputBpp as it was.
  if (const auto depth = OutputDepthSetting(settings, job.outputFormat)) {
    job.outputBpp = *depth;
  }
  // A depth of 0 means automatic: autoBpp becomes 1.
  job.autoBpp = job.outputBpp == 0 ? 1 : 0;
  // Reached only after every check passes, so a failed preparation records no folder.
  result.recentFoldersChanged = pushRecentOutputFolder(settings, job.outputFolder);
  result.status = strings.LocalizedString("General", "Converting");
  return result;
}

}  // namespace kelvaro::desktop
