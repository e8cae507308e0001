#pragma once
// The update check bound to the main window. The vendor's server is asked on
// a thread of its own, with the fetch's own time limits, so the window stays
// responsive; meanwhile its status bar says that a check runs. The verdict's
// box follows when the reply is in, through the window's dialogs.
#include <cstdint>
#include <functional>
#include <string>

namespace kelvaro::gui {

class MainWindow;

// The fetch of the update file's first characters (address, user agent).
// It runs on another thread and touches nothing of the window.
using ReplyFetch =
    std::function<std::string(const std::string& address, const std::string& userAgent)>;

// Check For a New Version with the given fetch; returns at once. The box
// comes once the reply is in and no other modal window is open. While a
// check runs, asking again does nothing.
void CheckForUpdatesWith(MainWindow& window, const ReplyFetch& fetch);

// Whether a check started by CheckForUpdatesWith is still waiting for its
// reply or its box.
bool UpdateCheckRunning(const MainWindow& window);

// The start-up check at local time now, with the given fetch.
void RunAutomaticUpdateCheckWith(MainWindow& window, int64_t now, const ReplyFetch& fetch);

}  // namespace kelvaro::gui
