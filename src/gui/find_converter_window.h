#pragma once
// Find a File Converter: two extension fields and Search, which opens the
// vendor's converter search for the pair. Modal over the main window.
#include <QtWidgets/QDialog>

#include "desktop/dialogs.h"

class QLineEdit;
class QPushButton;

namespace kelvaro::desktop {
struct FrontEnd;
}

namespace kelvaro::gui {

class FindConverterWindow : public QDialog {
  Q_OBJECT

 public:
  // Its warning goes through dialogs.
  FindConverterWindow(desktop::FrontEnd& frontEnd, desktop::Dialogs& dialogs, QWidget* parent);

  QLineEdit* fromField() const { return from_; }
  QLineEdit* toField() const { return to_; }
  QPushButton* searchButton() const { return search_; }

  // Both fields sanitised to something: the search opens and the window
  // closes. Otherwise the warning, and the window stays.
  void search();

 private:
  desktop::FrontEnd& frontEnd_;
  desktop::Dialogs& dialogs_;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QPushButton* search_ = nullptr;
};

}  // namespace kelvaro::gui
