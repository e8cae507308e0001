#pragma once
// The window front end's whole run: configuration, texts, pictures and
// theme, the main window and its event loop, and the shutdown that saves
// the configuration. Needs the toolkit's application object.
#include <functional>
#include <string>
#include <vector>

#include "desktop/front_end.h"

namespace kelvaro::platform {
class InstanceListener;
}

namespace kelvaro::gui {

class MainWindow;

// Which settings a save writes.
enum class SettingsMoment {
  AsTheyAre,  // the settings as they stand (the preferences applied)
  Exit,       // the window's place and the exit's rules recorded in them
  Copy,       // the same in a copy, the program going on (the session manager's request)
};

// Saves the window front end's settings (desktop::SaveSettings). When that
// fails and tellFailure is set, the user is told once per run: the status
// bar and a warning box give the reason. False when the save failed.
bool SaveWindowSettings(MainWindow& window, SettingsMoment moment, bool tellFailure);

// The main window opens with paths (MainWindow::addInputPaths) once it is
// set up; later starts hand theirs through channel, when there is one
// (gui/handed_paths.h). releaseLock closes the channel and gives up the
// one-instance lock once the configuration is saved. The session ends by
// Exit or the close box, a termination signal, the session manager, or the
// display going away: each saves the settings (gui/session_end.h).
void RunWindowFrontEnd(const desktop::ProgramInfo& program, const std::vector<std::string>& paths,
                       platform::InstanceListener* channel,
                       const std::function<void()>& releaseLock);

}  // namespace kelvaro::gui
