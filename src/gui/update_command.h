#pragma once
// The update check bound to the main window: its boxes go through the
// window's dialogs, and the window shows that it is busy while the program
// waits for the vendor's server.
#include <cstdint>
#include <functional>
#include <string>

namespace kelvaro::gui {

class MainWindow;

// The fetch of the update file's first characters (address, user agent).
using ReplyFetch =
    std::function<std::string(const std::string& address, const std::string& userAgent)>;

// Check For a New Version with the given fetch. The fetch runs on the
// interface thread; meanwhile the status bar says that the check runs and the
// cursor shows that the program is busy.
void CheckForUpdatesWith(MainWindow& window, const ReplyFetch& fetch);

// The start-up check at local time now, with the given fetch.
void RunAutomaticUpdateCheckWith(MainWindow& window, int64_t now, const ReplyFetch& fetch);

}  // namespace kelvaro::gui
