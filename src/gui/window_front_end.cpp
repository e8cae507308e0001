#include "gui/window_front_end.h"

#include <QtWidgets/QApplication>

#include "engine/formats.h"
#include "gui/desktop_size.h"
#include "gui/main_window.h"
#include "gui/qt_pictures.h"
#include "settings/config.h"

namespace kelvaro::gui {

void RunWindowFrontEnd(const desktop::ProgramInfo& program,
                       const std::function<void()>& releaseLock) {
  desktop::FrontEnd frontEnd;
  desktop::PrepareFrontEnd(frontEnd, program);

  frontEnd.config = UserConfigLocation(program.title, program.shortName);
  CreateConfigFolders(frontEnd.config);
  LoadConfig(frontEnd.settings, frontEnd.config.file, ReadDesktopSize());
  frontEnd.pictureScale = PictureScale();
  desktop::LoadThemes(frontEnd);

  MainWindow window(frontEnd);
  // The main window alone ends the loop, whatever other windows are open.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&window, &MainWindow::closed, qApp, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  window.finishMainWindowStartup();
  QApplication::exec();

  desktop::PrepareSettingsForExit(frontEnd.settings, window.placement());
  SaveConfig(frontEnd.settings, frontEnd.config.file, engine::InputFormatList(),
             engine::OutputFormatList());
  if (releaseLock) releaseLock();
}

}  // namespace kelvaro::gui
