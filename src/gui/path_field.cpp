/*
 * A line edit for paths that draws its text itself, elided in the middle, whenever it lacks focus
 * and the text is too wide. updateTip runs on each text change and resize, because either one can
 * change whether the text is cut. All three paste routes (the shortcut, the context menu's Paste
 * and the middle button) end in pastePaths. That reads address lists before plain text and either
 * inserts one path or passes the whole list to takePastedPaths.
 */
#include "gui/path_field.h"

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include "desktop/path_text.h"
#include "text/unicode.h"

namespace kelvaro::gui {

namespace {

// The room the field leaves between its frame and its text on either side.
constexpr int kTextMargin = 2;

}  // namespace

PathField::PathField(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { updateTip(); });
}

QRect PathField::textArea() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  // The style's contents rectangle, less any text margins set on the field, less 2 pixels on each
  // side.
  return contents.marginsRemoved(textMargins()).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString PathField::shownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, textArea().width());
}

void PathField::updateTip() {
  // The tip and the description are set only when the shown text differs from the full text, and
  // are cleared otherwise.
  const bool cut = shownText() != text();
  setToolTip(cut ? text() : QString());
  // The whole path for a screen reader too, not what fits.
  setAccessibleDescription(cut ? text() : QString());
}

void PathField::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  updateTip();
}

void PathField::paintEvent(QPaintEvent* event) {
  const QString shown = shownText();
  // With focus, or when everything fits, the base class paints, so the editing view is unchanged.
  if (hasFocus() || shown == text()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  // The disabled text colour is used when the field is disabled, so it looks like a disabled line
  // edit.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::Text));
  painter.drawText(textArea(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void PathField::pastePaths(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QMimeData* pasted = QGuiApplication::clipboard()->mimeData(mode);
  if (!pasted) return;
  // A file manager's copied files come as addresses, which keep every byte
  // of a name; plain text is read line by line.
  std::vector<std::string> paths;
  if (pasted->hasFormat(QStringLiteral("text/uri-list"))) {
    paths = desktop::PathsFromUriList(pasted->data(QStringLiteral("text/uri-list")).toStdString());
  }
  // An address list that gives no paths falls back to the clipboard's text.
  if (paths.empty()) {
    paths = desktop::PathsFromText(pasted->text().toStdString(), QDir::homePath().toStdString());
  }
  if (paths.empty()) return;
  const bool shownWhole = text::IsValidUtf8(paths.front());
  // Two or more paths, or a first path that is not valid UTF-8, go to the callback. Without a
  // callback only the first path is inserted, with its invalid bytes replaced.
  if (takePastedPaths && (paths.size() > 1 || !shownWhole)) {
    takePastedPaths(std::move(paths));
    return;
  }
  // insert replaces any selected text at the cursor.
  insert(QString::fromStdString(text::SanitizeUtf8(paths.front())));
}

void PathField::keyPressEvent(QKeyEvent* event) {
  // Catches the platform's paste shortcut before QLineEdit would paste the raw clipboard text.
  if (event->matches(QKeySequence::Paste)) {
    pastePaths();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void PathField::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The menu is freed when it closes, since popup returns at once.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste")) continue;
    // Drops the action's link to QLineEdit's own paste, so only pastePaths runs.
    disconnect(action, &QAction::triggered, this, nullptr);
    connect(action, &QAction::triggered, this, [this] { pastePaths(); });
  }
  menu->popup(event->globalPos());
}

void PathField::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
      !isReadOnly()) {
    // Deselects first, so that the pasted path is not written over the selected text.
    deselect();
    pastePaths(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

}  // namespace kelvaro::gui
