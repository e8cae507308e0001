#include "gui/desktop_size.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace kelvaro::gui {

std::optional<DesktopSize> ReadDesktopSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  return DesktopSize{screen->geometry().width(), screen->geometry().height()};
}

}  // namespace kelvaro::gui
