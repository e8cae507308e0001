/*
 * Saves settings to the front end's configuration file and turns each failure into one localized
 * sentence. An unreadable configuration found at start is first set aside. The backup name is kept
 * in configSetAside, so later saves skip that step. Until the set-aside succeeds, no save is
 * attempted.
 */
#include "desktop/settings_save.h"

#include <cerrno>
#include <cstring>

#include "engine/formats.h"
#include "settings/config.h"
#include "text/placeholders.h"

namespace kelvaro::desktop {

namespace {

// The sentence for a save that failed with the error number, for the file at
// path.
std::string saveProblem(text::StringTable& strings, const std::string& path, int error) {
  return text::FillPlaceholders(strings.LocalizedString("Msg", "Settings not saved"), path,
                                std::strerror(error));
}

}  // namespace

SettingsSave SaveSettings(FrontEnd& frontEnd, const Settings& settings) {
  const std::string& path = frontEnd.config.file;
  // With no configuration path, the failure is reported as ENOENT against a generic folder name.
  if (path.empty()) return {false, saveProblem(frontEnd.strings, "the configuration folder", ENOENT)};
  if (frontEnd.unreadConfig == UnreadConfig::Unreadable && frontEnd.configSetAside.empty()) {
    frontEnd.configSetAside = SetAsideUnreadableConfig(path);
    if (frontEnd.configSetAside.empty()) {
      // When errno was left at zero, EIO is used instead, so the sentence still names an error.
      const int error = errno != 0 ? errno : EIO;
      return {false,
              text::FillPlaceholders(
                  frontEnd.strings.LocalizedString("Msg", "Settings not set aside"), path,
                  std::strerror(error))};
    }
  }
  int failure = 0;
  // failure is handed to strerror below, so it is read as an error number when the save fails.
  if (!SaveConfig(settings, path, engine::InputFormatList(), engine::OutputFormatList(),
                  &failure)) {
    return {false, saveProblem(frontEnd.strings, path, failure)};
  }
  return {true, {}};
}

}  // namespace kelvaro::desktop
