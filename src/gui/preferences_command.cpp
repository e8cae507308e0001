/*
 * Runs the preferences window modally over the main window, then carries what it stored into the
 * main window. The start page is written into the front end before the model is built from it.
 * After OK or Defaults, the settings are saved first. Then the theme is reloaded and parts of the
 * window rebuilt as far as the change requires, and the output format and folder lists are brought
 * up to date.
 */
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>

#include "gui/command_handlers.h"
#include "gui/desktop_size.h"
#include "gui/main_window.h"
#include "gui/preferences_run.h"
#include "gui/preferences_window.h"
#include "gui/qt_pictures.h"
#include "gui/window_front_end.h"

namespace kelvaro::gui {

// The stored change is not needed here.
void openPreferences(MainWindow& window, int startPage) { RunPreferencesWindow(window, startPage); }

std::optional<prefs::ThemeChange> RunPreferencesWindow(
    MainWindow& window, int startPage,
    const std::function<void(PreferencesWindow&)>& whileOpen) {
  desktop::FrontEnd& frontEnd = window.frontEnd();
  frontEnd.preferencesStartPage = startPage;
  prefs::PreferencesModel model(frontEnd.settings,
                                prefs::ProgramSources(frontEnd.strings, frontEnd.themes),
                                frontEnd.preferencesStartPage);
  PreferencesWindow preferences(model, frontEnd.strings,
                                IconFor(frontEnd.images, frontEnd.icons.menus, "New"),
                                window.dialogs(), ReadDesktopSize(), &window);
  // A zero timer fires only once exec has started its event loop, so whileOpen sees a shown
  // window. The timer belongs to preferences and does not outlive it.
  if (whileOpen) QTimer::singleShot(0, &preferences, [&] { whileOpen(preferences); });
  preferences.exec();
  const std::optional<prefs::ThemeChange> stored = preferences.stored();
  // Nothing is applied after Cancel.
  if (stored) ApplyStoredPreferences(window, *stored, model.outputFormatPosition());
  window.activateWindow();
  return stored;
}

void ApplyStoredPreferences(MainWindow& window, prefs::ThemeChange change,
                            int outputFormatPosition) {
  desktop::FrontEnd& frontEnd = window.frontEnd();
  Settings& s = frontEnd.settings;
  SaveWindowSettings(window, SettingsMoment::AsTheyAre, true);
  if (change == prefs::ThemeChange::IconSize) {
    // An icon-size change rebuilds only the toolbar and the layout.
    desktop::LoadChosenTheme(frontEnd, desktop::ThemeFlags{false, false, true});
    window.buildMainToolbar();
    window.layoutMainWindow();
  } else if (change == prefs::ThemeChange::Theme) {
    // A theme change reloads with the default flags and rebuilds the menu, toolbar, field buttons
    // and images before the layout.
    desktop::LoadChosenTheme(frontEnd, desktop::ThemeFlags{});
    window.buildMainMenu();
    window.buildMainToolbar();
    window.buildFieldButtons();
    window.refreshMainWindowImages();
    window.layoutMainWindow();
  }
  QComboBox* formats = window.outputFormatList();
  // A position outside the list, such as -1, leaves the current format unchanged.
  if (outputFormatPosition >= 0 && outputFormatPosition < formats->count()) {
    formats->setCurrentIndex(outputFormatPosition);
  }
  // The folder list is refilled only when its length differs from the configured number of output
  // folders.
  if (window.outputFolderList()->count() != s.Advanced.outFoldersNumber) {
    window.fillOutputFolderList();
  }
}

}  // namespace kelvaro::gui
