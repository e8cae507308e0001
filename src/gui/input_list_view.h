#pragma once
// The window's file list: two columns, name and folder, that share the
// view's width so that both stay in view whatever the length of a name or
// folder (each is cut in its middle), and a frame in the highlight colour
// while the keyboard is in the list. Rows of one height, counted rather
// than laid out one by one, so rows added to a long list cost the view
// nothing.
#include <QtWidgets/QTableView>

namespace kelvaro::gui {

class InputListView : public QTableView {
  Q_OBJECT

 public:
  explicit InputListView(QWidget* parent = nullptr);

  // Shares the width again, after rows came or went.
  void fitColumns();
  // Scrolls so that rows first to last - 1 show, from the first.
  void showRows(int first, int last);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace kelvaro::gui
