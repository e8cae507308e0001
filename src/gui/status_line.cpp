/*
 * Stores the whole message and shows it elided to the label's current width, redoing this on each
 * new message and each resize; the full text becomes the tooltip only when it was cut.
 */
#include "gui/status_line.h"

#include <QtGui/QResizeEvent>

namespace kelvaro::gui {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusLine::setMessage(const QString& message) {
  message_ = message;
  fit();
}

// A width hint of 0 lets the status bar narrow this line rather than grow for a long message.
QSize StatusLine::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize StatusLine::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void StatusLine::fit() {
  const int room = contentsRect().width() - 2 * margin() - 2 * std::max(indent(), 0);
  const QString shown = fontMetrics().elidedText(message_, Qt::ElideRight, std::max(room, 0));
  setText(shown);
  setToolTip(shown == message_ ? QString() : message_);
  setAccessibleName(message_);
}

}  // namespace kelvaro::gui
