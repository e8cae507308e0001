// The window module's entry: the one function the program looks up in it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QtWidgets/QApplication>

#include "desktop/display_check.h"
#include "desktop/front_end.h"
#include "gui/application_icon.h"
#include "gui/command_handlers.h"
#include "gui/uninstall_page.h"
#include "gui/window_front_end.h"
#include "gui/window_module.h"
#include "platform/paths.h"

using namespace kelvaro;

extern "C" __attribute__((visibility("default"))) void kelvaro_window_run_1(
    const KelvaroWindowStart* start) {
  const std::string missing = desktop::MissingDisplay(
      std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (!missing.empty()) {
    std::fprintf(stderr, "kelvaro: %s\n", missing.c_str());
    return;
  }

  // Qt keeps a reference to the count for the application's life.
  static int argc = start->argc;
  QApplication application(argc, start->argv);
  // The desktop pairs the windows with the menu entry kelvaro.desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral("kelvaro"));
  QApplication::setWindowIcon(gui::ApplicationIcon());

  desktop::ProgramInfo program;
  program.name = start->programName;
  program.title = start->programTitle;
  program.version = start->versionText;
  program.shortName = start->shortName;
  program.versionNumber = start->versionNumber;
  program.folder = platform::ProgramFolder();

  switch (start->mode) {
    case KELVARO_WINDOW_MAIN:
      gui::RunWindowFrontEnd(program, [start] { start->releaseLock(start->lockContext); });
      break;
    case KELVARO_WINDOW_UNINSTALL: {
      text::StringTable strings = text::BuildStringTable();
      const auto page = gui::ShowUninstallPage(strings);
      QApplication::exec();
      break;
    }
    case KELVARO_WINDOW_SCREENSHOTS:
      gui::makeScreenshots(program, start->screenshotFolder ? start->screenshotFolder : "");
      break;
    default:
      break;
  }
}
