/*
 * Reads screen sizes from the toolkit: the primary screen's full geometry, and each screen's
 * available area with the primary screen first.
 */
#include "gui/desktop_size.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

namespace kelvaro::gui {

std::optional<DesktopSize> ReadDesktopSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  return DesktopSize{screen->geometry().width(), screen->geometry().height()};
}

std::vector<desktop::ScreenArea> ReadScreenAreas() {
  std::vector<desktop::ScreenArea> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  const auto add = [&areas](const QScreen* screen) {
    const QRect r = screen->availableGeometry();
    // A screen with an empty available area is left out, so the list may be empty.
    if (r.width() > 0 && r.height() > 0) areas.push_back({r.x(), r.y(), r.width(), r.height()});
  };
  if (primary) add(primary);
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) add(screen);
  }
  return areas;
}

}  // namespace kelvaro::gui
