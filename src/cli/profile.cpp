#include "cli/profile.h"

#include "cli/option_values.h"
#include "cli/setting_options.h"
#include "settings/setting_fields.h"
#include "text/ascii.h"
#include "text/ini.h"
#include "text/integer.h"

namespace kelvaro::cli {

bool ApplyBatchOption(std::string_view name, std::string_view value, BatchOptions& batch) {
  if (name == "--RECURSIVE") {
    batch.recursive = true;
    return true;
  }
  if (name != "--JOBS") return false;
  const int32_t jobs = text::ReadInteger(value, text::IntegerForm::DecimalHexBinary);
  batch.jobsInvalid = jobs < 1 || jobs > 64;
  if (!batch.jobsInvalid) batch.jobs = jobs;
  return true;
}

bool LoadProfile(const std::string& path, Settings& settings) {
  BatchOptions unused;
  return LoadProfile(path, settings, unused);
}

bool LoadProfile(const std::string& path, Settings& settings, BatchOptions& batch) {
  // A profile may come through a pipe ("--profile=<(...)", /dev/stdin).
  const std::optional<text::IniDocument> file =
      text::IniDocument::Load(path, text::IniDocument::Accept::Stream);
  if (!file) return false;
  const text::IniSection* section = file->findSection("CLI");
  if (!section) return true;
  for (const text::IniEntry& entry : section->entries) {
    const std::string name = text::AsciiUpper(entry.key);
    if (ApplyBatchOption(name, text::TrimSpaces(entry.value), batch)) continue;
    const SettingField* row = FindOptionField(name);
    if (!row) continue;
    // Quotes are part of a profile's text, so a watermark can show them;
    // only the filename mask, where a quote can never belong, loses them.
    std::string_view value = text::TrimSpaces(entry.value);
    if (row->profileUnquotes) value = StripQuotes(value);
    ApplySettingOption(*row, settings, value);
  }
  return true;
}

}  // namespace kelvaro::cli
