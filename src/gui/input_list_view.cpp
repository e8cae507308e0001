#include "gui/input_list_view.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

#include "desktop/list_columns.h"

namespace kelvaro::gui {

InputListView::InputListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setItemsExpandable(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setTextElideMode(Qt::ElideMiddle);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  header()->setStretchLastSection(true);
  header()->setSectionResizeMode(QHeaderView::Interactive);
}

void InputListView::fitColumns() {
  if (!model() || model()->columnCount() < 2) return;
  // What the rows near the visible ones need (the toolkit looks at those
  // alone), and what the headers need.
  const int nameNeeds = std::max(sizeHintForColumn(0), header()->sectionSizeHint(0));
  const int folderNeeds = std::max(sizeHintForColumn(1), header()->sectionSizeHint(1));
  const desktop::ColumnWidths widths =
      desktop::ListColumnWidths(viewport()->width(), nameNeeds, folderNeeds);
  setColumnWidth(0, widths.name);
}

void InputListView::showRows(int first, int last) {
  if (!model() || first < 0 || last <= first) return;
  scrollTo(model()->index(last - 1, 0), QAbstractItemView::EnsureVisible);
  scrollTo(model()->index(first, 0), QAbstractItemView::EnsureVisible);
}

bool InputListView::event(QEvent* event) {
  const bool handled = QTreeView::event(event);
  // The frame around the rows is drawn here, outside the viewport; the
  // style draws no sign of the keyboard there, so the list adds one.
  if (event->type() == QEvent::Paint && hasFocus() && frameWidth() > 0) {
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    const int w = frameWidth();
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), w), colour);
    painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), colour);
    painter.fillRect(QRect(r.left(), r.top(), w, r.height()), colour);
    painter.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), colour);
  }
  return handled;
}

void InputListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  fitColumns();
}

void InputListView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  // The keyboard needs a row to be on: the first, unselected.
  if (!currentIndex().isValid() && model() && model()->rowCount() > 0) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  update();
}

void InputListView::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  update();
}

}  // namespace kelvaro::gui
