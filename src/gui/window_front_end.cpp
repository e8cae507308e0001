#include "gui/window_front_end.h"

#include <cstdio>
#include <optional>

#include <unistd.h>

#include <QtWidgets/QApplication>

#include "desktop/conversion_run.h"
#include "desktop/settings_save.h"
#include "desktop/window_placement.h"
#include "engine/formats.h"
#include "gui/desktop_size.h"
#include "gui/handed_paths.h"
#include "gui/main_window.h"
#include "gui/qt_pictures.h"
#include "gui/session_end.h"
#include "platform/removed_on_signal.h"
#include "settings/config.h"

namespace kelvaro::gui {

bool SaveWindowSettings(MainWindow& window, SettingsMoment moment, bool tellFailure) {
  desktop::FrontEnd& frontEnd = window.frontEnd();
  desktop::SettingsSave save;
  if (moment == SettingsMoment::AsTheyAre) {
    save = desktop::SaveSettings(frontEnd, frontEnd.settings);
  } else {
    // The window's place and the exit's rules go into a copy when the
    // program goes on (the session manager saves before it ends a session).
    Settings copy = frontEnd.settings;
    Settings& prepared = moment == SettingsMoment::Exit ? frontEnd.settings : copy;
    desktop::PrepareSettingsForExit(prepared, window.placement());
    save = desktop::SaveSettings(frontEnd, prepared);
  }
  if (!save.saved && tellFailure && !frontEnd.saveFailureTold) {
    frontEnd.saveFailureTold = true;
    window.setStatusText(save.problem);
    window.dialogs().showMessage(desktop::BoxIcon::Warning,
                                 frontEnd.strings.LocalizedString("Msg", "Warning"), save.problem);
  }
  return save.saved;
}

void RunWindowFrontEnd(const desktop::ProgramInfo& program, const std::vector<std::string>& paths,
                       platform::InstanceListener* channel,
                       const std::function<void()>& releaseLock) {
  desktop::FrontEnd frontEnd;
  desktop::PrepareFrontEnd(frontEnd, program);

  frontEnd.config = UserConfigLocation(program.title, program.shortName);
  CreateConfigFolders(frontEnd.config);
  if (!LoadConfig(frontEnd.settings, frontEnd.config.file, ReadDesktopSize())) {
    frontEnd.unreadConfig = ExamineUnreadConfig(frontEnd.config.file);
  }
  frontEnd.pictureScale = PictureScale();
  desktop::LoadThemes(frontEnd);

  MainWindow window(frontEnd);
  bool saved = false;
  // The exit's save: once, whichever way the session ends.
  const auto saveAtExit = [&](bool tellFailure) {
    if (saved) return;
    saved = true;
    SaveWindowSettings(window, SettingsMoment::Exit, tellFailure);
  };
  // When the display goes, the toolkit ends the process with exit(), and the
  // final save runs from an exit hook, after every static made later than
  // the hook is gone: what the save formats is made before it.
  FormatConfig(frontEnd.settings, engine::InputFormatList(), engine::OutputFormatList());
  SessionEnd ending(
      window, [&] { SaveWindowSettings(window, SettingsMoment::Copy, false); },
      [&] {
        // The display has gone: no window can say anything any more.
        saveAtExit(false);
        if (releaseLock) releaseLock();
      });

  // The main window alone ends the loop, whatever other windows are open.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(
      &window, &MainWindow::closed, qApp,
      [&] {
        // A failed save is told while the program still has a window to tell
        // it in; a session ended by the system waits for nobody.
        saveAtExit(!window.endingSession());
        QCoreApplication::quit();
      },
      Qt::QueuedConnection);
  window.finishMainWindowStartup();
  // The door is served from here on, in the boxes of the first adding too.
  std::optional<HandedPathsReceiver> handed;
  if (channel) handed.emplace(*channel, window);
  if (!paths.empty()) window.addInputPaths(paths);
  QApplication::exec();

  saveAtExit(false);
  ending.finished();
  handed.reset();  // before releaseLock closes the channel
  if (releaseLock) releaseLock();
  // A stopped conversion may still be in a long step, which writes nothing:
  // the program ends now rather than wait for it, and leaves no file it was
  // writing behind.
  if (desktop::ConversionThreadsRunning()) {
    platform::RemovePendingTemporaryFile();
    std::fflush(nullptr);
    ::_exit(0);
  }
}

}  // namespace kelvaro::gui
