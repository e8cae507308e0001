/*
 * Turns the image store's pictures into toolkit pixmaps and icons. IconFor looks up a name's slot
 * in the table, and ToPixmap copies that slot's pixels.
 */
#include "gui/qt_pictures.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace kelvaro::gui {

int PictureScale() {
  const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  if (!(ratio >= 1.0)) return 1;  // also NaN
  // Subtracting 0.01 keeps a ratio just above a whole number from rounding up: 2.005 gives 2, 1.5
  // gives 2.
  return std::clamp(static_cast<int>(std::ceil(ratio - 0.01)), 1, desktop::kMaxPictureScale);
}

QPixmap ToPixmap(const desktop::Picture& picture) {
  if (picture.empty() || picture.width <= 0 || picture.height <= 0) return {};
  // Straight alpha, one 32-bit word a pixel, top row first: ARGB32 exactly.
  const QImage view(reinterpret_cast<const uchar*>(picture.argb.data()), picture.width,
                    picture.height, picture.width * 4, QImage::Format_ARGB32);
  // The image only wraps the picture's buffer; the copy gives the pixmap pixels of its own.
  return QPixmap::fromImage(view.copy());
}

QIcon IconFor(const desktop::ImageStore& images, const std::vector<desktop::IconSlot>& table,
              std::string_view name) {
  // The first entry with the name decides; a later duplicate is never reached.
  for (const desktop::IconSlot& entry : table) {
    if (entry.name != name) continue;
    if (entry.slot < 0 || static_cast<size_t>(entry.slot) >= images.slots.size()) return {};
    const QPixmap pixmap = ToPixmap(images.slots[static_cast<size_t>(entry.slot)]);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
  }
  return {};
}

}  // namespace kelvaro::gui
