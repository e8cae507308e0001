#pragma once
// Coming to the front for a launch on X11, where the window manager may
// refuse it to a window that did not get the user's last action: the
// launch's startup id tells the window manager which action that was.
#include <string>

class QWidget;

namespace kelvaro::gui {

// Sets the window's _NET_STARTUP_ID, asks the window manager to activate it
// with the time of the launch, and ends the launch's startup feedback.
// Does nothing on any other platform than X11.
void ActivateForLaunch(QWidget& window, const std::string& startupId);

}  // namespace kelvaro::gui
