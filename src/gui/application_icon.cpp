/*
 * Builds the window icon from the built-in PNGs named menu/Convert and button/Convert, adding one
 * pixmap for each that decodes.
 */
#include "gui/application_icon.h"

#include <QtGui/QPixmap>

#include "desktop/built_in_pictures.h"

namespace kelvaro::gui {

QIcon ApplicationIcon() {
  QIcon icon;
  for (const desktop::EmbeddedPng& picture : desktop::BuiltInPngs()) {
    if (picture.name != "menu/Convert" && picture.name != "button/Convert") continue;
    QPixmap pixmap;
    // A picture that fails to decode is skipped, so the icon may hold fewer sizes or none.
    if (pixmap.loadFromData(reinterpret_cast<const uchar*>(picture.png.data()),
                            static_cast<uint>(picture.png.size()), "PNG")) {
      icon.addPixmap(pixmap);
    }
  }
  return icon;
}

}  // namespace kelvaro::gui
