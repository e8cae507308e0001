#pragma once
// Saving the window front end's settings, and the line the user is told when
// that fails: a configuration that cannot be written (a read-only folder, a
// full disk) is reported once per run instead of dropped without a word.
#include <string>

#include "desktop/front_end.h"

namespace kelvaro::desktop {

struct SettingsSave {
  bool saved = false;
  std::string problem;  // empty when saved; otherwise one sentence for the user
};

// Writes settings (the front end's own, or a copy prepared for the exit) to
// the front end's configuration file. When a file stood there at start that
// could not be read (too large, no read permission), it is first set aside
// under a backup name (SetAsideUnreadableConfig), once, so that the defaults
// never replace it unseen; while it cannot be, nothing is written.
SettingsSave SaveSettings(FrontEnd& frontEnd, const Settings& settings);

}  // namespace kelvaro::desktop
