#include "gui/window_front_end.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include "engine/formats.h"
#include "gui/main_window.h"
#include "settings/config.h"

namespace kelvaro::gui {

void RunWindowFrontEnd(const ProgramInfo& program, const std::function<void()>& releaseLock) {
  FrontEnd frontEnd;
  PrepareFrontEnd(frontEnd, program);

  frontEnd.config = UserConfigLocation(program.title, program.shortName);
  CreateConfigFolders(frontEnd.config);
  std::optional<DesktopSize> desktop;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    desktop = DesktopSize{screen->geometry().width(), screen->geometry().height()};
  }
  LoadConfig(frontEnd.settings, frontEnd.config.file, desktop);

  frontEnd.themes = scanThemes(frontEnd.themeFolders);
  loadThemeImages(ThemeFlags{}, frontEnd.themeFolders, frontEnd.themes,
                  frontEnd.settings.Interface.uiTheme, frontEnd.settings.Interface.uiSize,
                  frontEnd.icons, frontEnd.images);

  SystemDialogs dialogs;
  MainWindow window(frontEnd, dialogs);
  // The main window alone ends the loop, whatever other windows are open.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&window, &MainWindow::closed, qApp, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  window.finishMainWindowStartup();
  QApplication::exec();

  PrepareSettingsForExit(frontEnd.settings, window.placement());
  SaveConfig(frontEnd.settings, frontEnd.config.file, engine::InputFormatList(),
             engine::OutputFormatList());
  if (releaseLock) releaseLock();
}

}  // namespace kelvaro::gui
