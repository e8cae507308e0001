// The window module's entry: the one function the program looks up in it.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>

#include "desktop/display_check.h"
#include "desktop/front_end.h"
#include "gui/application_icon.h"
#include "gui/command_handlers.h"
#include "gui/display_probe.h"
#include "gui/uninstall_page.h"
#include "gui/window_front_end.h"
#include "gui/window_module.h"
#include "platform/paths.h"

using namespace kelvaro;

extern "C" __attribute__((visibility("default"))) int kelvaro_window_run_3(
    const KelvaroWindowStart* start) {
  const std::string missing = desktop::MissingDisplay(
      std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (!missing.empty()) {
    std::fprintf(stderr, "kelvaro: %s\n", missing.c_str());
    return KELVARO_WINDOW_NOT_OPENED;
  }

  // The toolkit aborts when its platform cannot open: whether one can is
  // found out first, trying Wayland, then X11, where both are offered.
  const std::vector<std::string> candidates =
      desktop::PlatformCandidates(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                  std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
  const gui::PlatformChoice choice = gui::ChooseWindowPlatform(candidates);
  if (choice.platform.empty()) {
    std::fprintf(stderr, "kelvaro: %s\n",
                 candidates.empty() ? "no display to open the window on (QT_QPA_PLATFORM names none)"
                                    : choice.failure.c_str());
    return KELVARO_WINDOW_NOT_OPENED;
  }

  // The platform that opens is given on the toolkit's command line, so that
  // programs started from the window (xdg-open) inherit the environment as
  // it was. Qt keeps references to the count and the parameters for the
  // application's life.
  static std::vector<std::string> parameters;
  static std::vector<char*> pointers;
  parameters.assign(start->argv, start->argv + start->argc);
  parameters.push_back("-platform");
  parameters.push_back(choice.platform);
  for (std::string& parameter : parameters) pointers.push_back(parameter.data());
  pointers.push_back(nullptr);
  static int argc = static_cast<int>(parameters.size());
  QApplication application(argc, pointers.data());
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
      gui::RunWindowFrontEnd(
          program, std::vector<std::string>(start->paths, start->paths + start->pathCount),
          static_cast<platform::InstanceListener*>(start->channel),
          [start] { start->releaseLock(start->lockContext); });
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
  return 0;
}
