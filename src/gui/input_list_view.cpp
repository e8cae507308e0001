#include "gui/input_list_view.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

#include "desktop/list_columns.h"

namespace kelvaro::gui {

InputListView::InputListView(QWidget* parent) : QTableView(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setTextElideMode(Qt::ElideMiddle);
  setWordWrap(false);
  setShowGrid(false);
  setCornerButtonEnabled(false);
  // Tab leaves the list, as it leaves every other field.
  setTabKeyNavigation(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  // What the columns need is read from the rows in view alone.
  horizontalHeader()->setResizeContentsPrecision(0);
}

void InputListView::fitColumns() {
  if (!model() || model()->columnCount() < 2) return;
  // What the rows in view need, and what the headers need.
  const int nameNeeds = std::max(sizeHintForColumn(0), horizontalHeader()->sectionSizeHint(0));
  const int folderNeeds = std::max(sizeHintForColumn(1), horizontalHeader()->sectionSizeHint(1));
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
  const bool handled = QTableView::event(event);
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
  QTableView::resizeEvent(event);
  fitColumns();
}

void InputListView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // The keyboard needs a row to be on: the first, unselected.
  if (!currentIndex().isValid() && model() && model()->rowCount() > 0) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  update();
}

void InputListView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  update();
}

}  // namespace kelvaro::gui
