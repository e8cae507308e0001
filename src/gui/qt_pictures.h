#pragma once
// The image store's pictures as the toolkit draws them.
#include <string_view>
#include <vector>

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include "gui/icon_tables.h"
#include "gui/picture.h"
#include "gui/themes.h"

namespace kelvaro::gui {

// A null pixmap for an empty picture.
QPixmap ToPixmap(const Picture& picture);

// The picture in the slot that table gives name; an empty icon when the name
// is not in the table or its slot holds nothing.
QIcon IconFor(const ImageStore& images, const std::vector<IconSlot>& table, std::string_view name);

}  // namespace kelvaro::gui
