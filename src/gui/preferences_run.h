#pragma once
// Opening the preferences window over the main window, and what follows OK
// or Defaults: the configuration saved and the main window brought up to date.
#include <functional>
#include <optional>

#include "prefs/model.h"

namespace kelvaro::gui {

class MainWindow;
class PreferencesWindow;

// Shows the window modal over the main window, starting on startPage, and
// returns what OK or Defaults stored (nothing after Cancel). Its choosers
// and question go through the main window's dialogs; whileOpen, when given,
// runs once the window is shown (tests drive it from there).
std::optional<prefs::ThemeChange> RunPreferencesWindow(
    MainWindow& window, int startPage,
    const std::function<void(PreferencesWindow&)>& whileOpen = {});

// After OK or Defaults: saves the configuration, reloads the pictures and
// rebuilds what change asks for, selects the output format at
// outputFormatPosition and refills the folder list when its length no longer
// matches the settings.
void ApplyStoredPreferences(MainWindow& window, prefs::ThemeChange change,
                            int outputFormatPosition);

}  // namespace kelvaro::gui
