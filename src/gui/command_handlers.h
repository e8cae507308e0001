#pragma once
// The commands of the main window whose windows live in files of their own:
// one function each, reached from the menus, the toolbar, the buttons and
// the shortcuts alike.
#include <string>

namespace kelvaro::desktop {
struct ProgramInfo;
}

namespace kelvaro::gui {

class MainWindow;

inline constexpr int kGeneralPreferencesPage = 0;
inline constexpr int kOutputPreferencesPage = 3;

// Convert: validates the window's values, fills the job and runs the
// conversion with its progress dialog.
void startConversion(MainWindow& window);

// Opens the preferences window on startPage (it opens on General next time).
void openPreferences(MainWindow& window, int startPage);

// Check For a New Version, asked by the user.
void checkForUpdates(MainWindow& window);
// The check the program runs by itself after start-up when it is due.
void runAutomaticUpdateCheck(MainWindow& window);

void showAboutWindow(MainWindow& window);
void showFindConverterWindow(MainWindow& window);
void showUserManual(MainWindow& window);

// The "-T FOLDER" mode: pictures of the main window written into folder.
void makeScreenshots(const desktop::ProgramInfo& program, const std::string& folder);

}  // namespace kelvaro::gui
