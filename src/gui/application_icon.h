#pragma once
// The program's mark as the icon of its windows; the same drawing is the
// application icon that the desktop's menus show.
#include <QtGui/QIcon>

namespace kelvaro::gui {

// The Convert drawing at the sizes compiled into the program (16 and 64
// pixels).
QIcon ApplicationIcon();

}  // namespace kelvaro::gui
