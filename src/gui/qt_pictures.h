#pragma once
// The image store's pictures as the toolkit draws them.
#include <string_view>
#include <vector>

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include "desktop/icon_tables.h"
#include "desktop/picture.h"
#include "desktop/themes.h"

namespace kelvaro::gui {

// Device pixels per window pixel that theme pictures are loaded for: the
// highest ratio of the screens, rounded up, 1 to desktop::kMaxPictureScale.
int PictureScale();

// A null pixmap for an empty picture. A picture loaded at the picture scale
// is larger than the size it is shown at; an icon made of it gives the
// toolkit those device pixels to draw.
QPixmap ToPixmap(const desktop::Picture& picture);

// The picture in the slot that table gives name; an empty icon when the name
// is not in the table or its slot holds nothing.
QIcon IconFor(const desktop::ImageStore& images, const std::vector<desktop::IconSlot>& table,
              std::string_view name);

}  // namespace kelvaro::gui
