#pragma once
// A text field for a path. While the keyboard is elsewhere, a path too long
// for the field shows its beginning and its end with "…" between them, and
// the whole path is the field's tooltip; as soon as the field has the
// keyboard it shows the whole text for editing.
#include <QtWidgets/QLineEdit>

namespace kelvaro::gui {

class PathField : public QLineEdit {
  Q_OBJECT

 public:
  explicit PathField(QWidget* parent = nullptr);

  // The text as the field shows it while it does not have the keyboard.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect textArea() const;
  void updateTip();
};

}  // namespace kelvaro::gui
