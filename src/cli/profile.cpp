#include "cli/profile.h"

#include "cli/option_values.h"
#include "cli/setting_options.h"
#include "settings/setting_fields.h"
#include "text/ascii.h"
#include "text/ini.h"

namespace kelvaro::cli {

bool LoadProfile(const std::string& path, Settings& settings) {
  // A profile may come through a pipe ("--profile=<(...)", /dev/stdin).
  const std::optional<text::IniDocument> file =
      text::IniDocument::Load(path, text::IniDocument::Accept::Stream);
  if (!file) return false;
  const text::IniSection* section = file->findSection("CLI");
  if (!section) return true;
  for (const text::IniEntry& entry : section->entries) {
    const SettingField* row = FindOptionField(text::AsciiUpper(entry.key));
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
