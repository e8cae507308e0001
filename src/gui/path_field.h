#pragma once
// A text field for a path. While the keyboard is elsewhere, a path too long
// for the field shows its beginning and its end with "…" between them, and
// the whole path is the field's tooltip; as soon as the field has the
// keyboard it shows the whole text for editing. What is pasted is read as
// paths: file addresses decoded, "~" taken from the home folder, each line
// one path.
#include <functional>
#include <string>
#include <vector>

#include <QtGui/QClipboard>
#include <QtWidgets/QLineEdit>

namespace kelvaro::gui {

class PathField : public QLineEdit {
  Q_OBJECT

 public:
  explicit PathField(QWidget* parent = nullptr);

  // The text as the field shows it while it does not have the keyboard.
  QString shownText() const;

  // Takes several paths pasted at once (or one whose name the field cannot
  // show); without it, the first goes into the field.
  std::function<void(std::vector<std::string>)> takePastedPaths;

  // Pastes from the clipboard (or the selection) as the keys, the context
  // menu and the middle button do.
  void pastePaths(QClipboard::Mode mode = QClipboard::Clipboard);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect textArea() const;
  void updateTip();
};

}  // namespace kelvaro::gui
