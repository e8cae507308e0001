#include "desktop/settings_save.h"

#include <cerrno>
#include <cstring>

#include "engine/formats.h"
#include "settings/config.h"

namespace kelvaro::desktop {

std::string SaveProblem(const std::string& path, int error) {
  return "The settings could not be saved in " + path + ": " + std::strerror(error) +
         ". They stay in force until the program ends.";
}

SettingsSave SaveSettings(FrontEnd& frontEnd, const Settings& settings) {
  const std::string& path = frontEnd.config.file;
  if (path.empty()) return {false, SaveProblem("the configuration folder", ENOENT)};
  if (frontEnd.unreadConfig == UnreadConfig::Unreadable && frontEnd.configSetAside.empty()) {
    frontEnd.configSetAside = SetAsideUnreadableConfig(path);
    if (frontEnd.configSetAside.empty()) {
      const int error = errno != 0 ? errno : EIO;
      return {false, "The settings could not be saved in " + path +
                         ": the file there could not be read, and it could not be kept under "
                         "another name (" + std::strerror(error) + ")."};
    }
  }
  int failure = 0;
  if (!SaveConfig(settings, path, engine::InputFormatList(), engine::OutputFormatList(),
                  &failure)) {
    return {false, SaveProblem(path, failure)};
  }
  return {true, {}};
}

}  // namespace kelvaro::desktop
